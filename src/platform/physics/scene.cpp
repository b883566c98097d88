// Physics scene on Bullet.
#include "platform/physics/scene.h"

#include "platform/physics/BulletActor.h"
#include "platform/physics/BulletConversions.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/PhysicsLog.h"

#include <algorithm>
#include <cmath>

namespace nxOgre
{

scene::scene(const std::string& name, PhysicsLog* physicsLog)
    : sceneName(name), log(physicsLog), bullet(std::make_unique<BulletScene>(*this))
{
    // Starts from the stored gravity; hasGravity later switches between it and zero.
    bullet->dynamicsWorld->setGravity(toBullet(gravity));
    // Material 0, "Default", is made here, and the lookups fall back to it for unknown names and
    // indices.
    materials.push_back(std::make_unique<material>("Default", 0));
    materialIndices["Default"] = 0;
    // Group 0 is "Default"; findGroupIndex numbers new groups after it.
    groups["Default"] = 0;
}

scene::~scene()
{
    // Bodies go first, because each holds a reference to its actor.
    bodies.clear();
    actors.clear();
}

void scene::logLine(const std::string& line) const
{
    if (log)
        log->write(line);
}

// The floor is a plane actor made only once and released when turned off. floorShape is kept as a
// member because the actor description points at it.
void scene::hasFloor(bool floor)
{
    if (floor && !floorActor)
    {
        floorShape = std::make_unique<NxPlaneShapeDesc>();
        NxActorDesc desc;
        desc.name = "floor";
        desc.shapes.push_back(floorShape.get());
        floorActor = createActor(desc);
    }
    else if (!floor && floorActor)
    {
        releaseActor(floorActor);
        floorActor = nullptr;
    }
}

void scene::hasGravity(bool on)
{
    gravityOn = on;
    // Turning gravity off sets zero but keeps the stored vector, so turning it on restores it.
    bullet->dynamicsWorld->setGravity(on ? toBullet(gravity) : btVector3(0, 0, 0));
}

void scene::setGravity(const NxVec3& acceleration)
{
    gravity = acceleration;
    // Reapplies the new vector only if gravity is on.
    hasGravity(gravityOn);
}

void scene::setTiming(int /*method*/, float maxStep, unsigned iterations)
{
    // A non-positive maxStep keeps the old one, and 0 iterations become 1, so simulate always
    // steps at least once.
    if (maxStep > 0.0f)
        maxTimestep = maxStep;
    maxIterations = iterations > 0 ? iterations : 1;
}

material* scene::createMaterial(const std::string& name, float bounce, float staticFriction, float dynamicFriction)
{
    // An existing name returns its material as is; the given bounce and friction are not applied.
    if (material* existing = findMaterial(name))
        return existing;
    // A new index is the current count, so once 65536 materials exist the next would not fit
    // NxMaterialIndex.
    if (materials.size() > 0xffff)
    {
        logLine("Material '" + name + "' refused: all 65536 material indices are taken");
        return nullptr;
    }
    const auto index = static_cast<NxMaterialIndex>(materials.size());
    materials.push_back(std::make_unique<material>(name, index));
    materialIndices[name] = index;
    material& created = *materials.back();
    created.setBounce(bounce);
    created.setStaticFriction(staticFriction);
    created.setDynamicFriction(dynamicFriction);
    return &created;
}

material* scene::createMaterialAlias(const std::string& alias, material* existing)
{
    // The material must sit in its own index slot here, which refuses null and other scenes'
    // materials.
    if (!existing || existing->getMaterialIndex() >= materials.size() ||
        materials[existing->getMaterialIndex()].get() != existing)
    {
        logLine("Material alias '" + alias + "' refused: its material is not one of this scene's");
        return nullptr;
    }
    // If the alias name is taken, the material holding it is returned; the log is written only if
    // that is a different material.
    if (material* named = findMaterial(alias))
    {
        if (named != existing)
            logLine("Material alias '" + alias + "' refused: the name is taken by material '" + named->getName() +
                    "'");
        return named;
    }
    materialIndices[alias] = existing->getMaterialIndex();
    return existing;
}

material* scene::findMaterial(const std::string& name) const
{
    const auto found = materialIndices.find(name);
    return found == materialIndices.end() ? nullptr : materials[found->second].get();
}

NxMaterialIndex scene::findMaterialIndex(const std::string& name) const
{
    const auto found = materialIndices.find(name);
    // An unknown name gives 0, the default material.
    return found == materialIndices.end() ? 0 : found->second;
}

const material* scene::getMaterialFromIndex(NxMaterialIndex index) const
{
    // An out-of-range index gives the default material rather than failing.
    return index < materials.size() ? materials[index].get() : materials[0].get();
}

NxActorGroup scene::findGroupIndex(const std::string& name)
{
    const auto found = groups.find(name);
    if (found != groups.end())
        return found->second;
    // An unknown name creates a group numbered by the count; the first new one after Default gets
    // 1.
    const auto index = static_cast<NxActorGroup>(groups.size());
    groups[name] = index;
    return index;
}

NxActor* scene::createActor(const NxActorDesc& desc)
{
    std::string error;
    std::unique_ptr<NxActor> actor = NxActor::create(desc, *bullet, idleMeshShapes, &error);
    if (!actor)
    {
        logLine("Actor not created: " + error);
        return nullptr;
    }
    // The actor is tied to this scene before it is stored.
    actor->ownerScene = this;
    actors.push_back(std::move(actor));
    return actors.back().get();
}

void scene::releaseActor(NxActor* actor)
{
    // A later object may take a released one's place in memory.
    bullet->wheelRayMeshes.clear();
    // A pointer not in the list erases nothing.
    for (auto it = actors.begin(); it != actors.end(); ++it)
        if (it->get() == actor)
        {
            actors.erase(it);
            return;
        }
}

body* scene::createBody(const std::string& name, const shapeGroup& shapes, float mass, const pose& at)
{
    std::vector<const NxShapeDesc*> descriptions;
    // Shapes with no description are left out, so a body may get fewer shapes than the group
    // holds.
    for (const auto& member : shapes.getShapes())
        if (const NxShapeDesc* shapeDesc = member->getDescription())
            descriptions.push_back(shapeDesc);
    return createBodyFrom(name, descriptions, mass, at);
}

body* scene::createBody(const std::string& name, const shape& single, float mass, const pose& at)
{
    std::vector<const NxShapeDesc*> descriptions;
    if (const NxShapeDesc* shapeDesc = single.getDescription())
        descriptions.push_back(shapeDesc);
    return createBodyFrom(name, descriptions, mass, at);
}

body* scene::createBodyFrom(const std::string& name, const std::vector<const NxShapeDesc*>& shapes, float mass,
                            const pose& at)
{
    // Names are unique keys, so a second body with a taken name is refused, not renamed.
    if (bodies.count(name))
    {
        logLine("Body '" + name + "' not created: the name is taken");
        return nullptr;
    }
    NxActorDesc desc;
    desc.name = name;
    desc.dynamic = true;
    desc.mass = mass;
    desc.globalPose = NxPose(at.position, at.orientation);
    desc.shapes = shapes;
    NxActor* actor = createActor(desc);
    if (!actor)
        return nullptr;
    // The body is made only after the actor succeeds; its constructor sets the actor's userData.
    auto created = std::make_unique<body>(name, *actor);
    body* result = created.get();
    bodies[name] = std::move(created);
    return result;
}

body* scene::findBody(const std::string& name) const
{
    const auto found = bodies.find(name);
    return found == bodies.end() ? nullptr : found->second.get();
}

void scene::destroyBody(const std::string& name)
{
    const auto found = bodies.find(name);
    if (found == bodies.end())
        return;
    // The body is erased before its actor is released, because it refers to it.
    NxActor* actor = found->second->getNxActor();
    bodies.erase(found);
    releaseActor(actor);
}

// Returns every body, sleeping or not.
std::vector<body*> scene::getActiveBodies() const
{
    std::vector<body*> result;
    for (const auto& entry : bodies)
        result.push_back(entry.second.get());
    return result;
}

bool scene::raycastAnyShape(const NxRay& ray, NxShapesType types, unsigned groups, float maxDistance) const
{
    const btVector3 from = toBullet(ray.orig);
    // The direction is normalised and the length capped by kUnlimitedRay; any hit ends the cast.
    const btVector3 to = from + toBullet(ray.dir).normalized() * std::min(maxDistance, kUnlimitedRay);
    BulletScene::RayHit found;
    return bullet->castRay(from, to, types, groups, true, found);
}

bool scene::raycastClosestShape(const NxRay& ray, NxShapesType types, NxRaycastHit& hit, unsigned groups,
                                float maxDistance) const
{
    const float length = std::min(maxDistance, kUnlimitedRay);
    const btVector3 from = toBullet(ray.orig);
    const btVector3 to = from + toBullet(ray.dir).normalized() * length;
    BulletScene::RayHit found;
    // The hit is reset first, so a miss leaves defaults.
    hit = NxRaycastHit();
    if (!bullet->castRay(from, to, types, groups, false, found))
        return false;
    hit.actor = static_cast<NxActor*>(found.object->getUserPointer());
    hit.worldImpact = toNx(found.point);
    hit.worldNormal = toNx(found.normal.normalized());
    // The fraction is of the capped length. Example: fraction 0.25 on length 40 gives 10.
    hit.distance = found.fraction * length;
    if (hit.actor)
    {
        // For dynamic actors the hit part picks the shape; for static ones it is the triangle
        // face, passed to the material lookup.
        const bool moving = hit.actor->isDynamic();
        hit.shapeIndex = hit.actor->getBullet().shapeIndexOf(found.object, moving ? found.part : -1);
        hit.faceID = moving ? -1 : found.part;
        hit.materialIndex = hit.actor->getMaterialAt(hit.shapeIndex, hit.faceID);
        // The shape is filled in only for an index within the actor's shapes.
        if (hit.shapeIndex >= 0 && static_cast<std::size_t>(hit.shapeIndex) < hit.actor->getShapeCount())
            hit.shape = &hit.actor->getShape(static_cast<std::size_t>(hit.shapeIndex));
    }
    return true;
}

void scene::addContactReporter(customContactReporter* reporter)
{
    reporters.push_back(reporter);
}

void scene::removeContactReporter(customContactReporter* reporter)
{
    for (auto it = reporters.begin(); it != reporters.end(); ++it)
        if (*it == reporter)
        {
            reporters.erase(it);
            return;
        }
}

void scene::setGroupContactReport(NxActorGroup group, bool report)
{
    // Unknown groups below this one are added as not reporting.
    if (reportingGroups.size() <= group)
        reportingGroups.resize(group + 1u, false);
    reportingGroups[group] = report;
}

void scene::stepWheels(float dt)
{
    // With gravity off the wheels get zero gravity, matching Bullet's world.
    const NxVec3 g = gravityOn ? gravity : NxVec3(0, 0, 0);
    for (const auto& actor : actors)
        actor->updateWheels(*bullet, dt, g);
}

void scene::simulate(float dt)
{
    // A non-positive dt does nothing, not even rememberPose, so the blend keeps its last step.
    if (dt <= 0.0f)
        return;
    for (const auto& entry : bodies)
        entry.second->rememberPose();
    // Example: dt 0.05 with maxTimestep 1/60 gives 3 pieces, and the 1e-4 margin keeps a float
    // error from adding a fourth. The maxIterations cap can make pieces longer than maxTimestep:
    // dt 0.1, max 0.01, 4 iterations gives 4 of 0.025.
    unsigned pieces = static_cast<unsigned>(std::ceil(dt / maxTimestep - 1e-4f));
    pieces = std::max(1u, std::min(pieces, maxIterations));
    const float piece = dt / static_cast<float>(pieces);
    for (unsigned i = 0; i < pieces; ++i)
    {
        // maxSubSteps 0: Bullet takes the piece exactly as given, no interpolation of its own.
        bullet->dynamicsWorld->stepSimulation(piece, 0);
        // Contacts are read after each piece with that piece's dt, so impulses become forces over
        // the right time.
        reportContacts(piece);
    }
}

void scene::render(float alpha)
{
    // Only bodies with a callback are told.
    for (const auto& entry : bodies)
        if (entry.second->onRender)
            entry.second->onRender(entry.second->getInterpolatedPose(alpha));
}

void scene::reportContacts(float dt)
{
    // Without reporters the manifolds are not walked.
    if (reporters.empty())
        return;
    auto reports = [this](const NxActor* actor) {
        // A group beyond the vector, never set, does not report.
        return actor->getGroup() < reportingGroups.size() && reportingGroups[actor->getGroup()];
    };
    std::vector<NxContactPair> pairs;
    btCollisionDispatcher& dispatcher = *bullet->dispatcher;
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0)
            continue;
        auto* first = static_cast<NxActor*>(manifold->getBody0()->getUserPointer());
        auto* second = static_cast<NxActor*>(manifold->getBody1()->getUserPointer());
        // Objects without an actor are skipped; a pair counts if either actor's group reports.
        if (!first || !second || (!reports(first) && !reports(second)))
            continue;
        // Several manifolds (one per shape pair) may belong to one actor pair.
        NxContactPair* pair = nullptr;
        float orientation = 1.0f;
        for (NxContactPair& known : pairs)
            if (known.actors[0] == first && known.actors[1] == second)
                pair = &known;
            else if (known.actors[0] == second && known.actors[1] == first)
            {
                pair = &known;
                // A manifold with the bodies swapped relative to the stored pair has its normals
                // and forces flipped, so all sums point the pair's way.
                orientation = -1.0f;
            }
        if (!pair)
        {
            pairs.emplace_back();
            pair = &pairs.back();
            pair->actors[0] = first;
            pair->actors[1] = second;
        }
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Bullet's normal points from the second body to the first: the push on the first.
            pair->sumNormalForce = toNx(toBullet(pair->sumNormalForce) +
                                        point.m_normalWorldOnB * (orientation * point.getAppliedImpulse() / dt));
            pair->sumFrictionForce = toNx(toBullet(pair->sumFrictionForce) +
                                          (point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                           point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2) *
                                              (orientation / dt));
            NxContactPoint contact;
            contact.point = toNx(point.getPositionWorldOnB());
            contact.normal = toNx(point.m_normalWorldOnB * orientation);
            contact.separation = point.getDistance();
            // With the pair flipped, the manifold's first body is the pair's second, so its shape
            // index goes in slot 1.
            const int side = orientation > 0 ? 0 : 1;
            contact.shapeIndex[side] = first->getBullet().shapeIndexOf(manifold->getBody0(), point.m_index0);
            contact.shapeIndex[1 - side] = second->getBullet().shapeIndexOf(manifold->getBody1(), point.m_index1);
            pair->points.push_back(contact);
        }
    }
    for (const NxContactPair& pair : pairs)
        for (customContactReporter* reporter : reporters)
        {
            // currentPair points at the pair only during the call, since the pairs vector dies at
            // the end of this method.
            reporter->currentPair = &pair;
            reporter->onContact(static_cast<body*>(pair.actors[0]->userData),
                                static_cast<body*>(pair.actors[1]->userData));
            reporter->currentPair = nullptr;
        }
}

}
