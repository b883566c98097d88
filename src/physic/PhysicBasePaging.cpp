// The paged store of PhysicBase: static shapes and actors sorted into a 32 × 32 grid,
// created in the physics scene only for the cells around awake bodies.
#include "physic/PhysicBase.h"

#include "LogStream.h"
#include "physic/PhysicsConversions.h"

#include <algorithm>
#include <cmath>

namespace
{
// One cell is 4000 / 32 = 125 units on a side, so x = 300 falls in column 2 and x = 4000 is
// already past the last column.
constexpr float kCellSize = PhysicBase::kWorldSize / PhysicBase::kGridSize;  // units
}

// Leaves position in cell units, so callers that need the world position must pass a copy; (300,
// y, 130) becomes (2.4, y/125, 1.04) with x = 2, z = 1.
bool PhysicBase::getCell(Ogre::Vector3& position, unsigned& x, unsigned& z) const
{
    position /= kCellSize;
    // Truncation toward zero: -0.4 is column 0, -1.04 is outside.
    const float cellX = std::trunc(position.x);
    const float cellZ = std::trunc(position.z);
    // The upper bounds are exclusive: a position at exactly 4000 gives 32 and is outside, so the
    // index built from x and z stays below 1024.
    if (cellX < 0.0f || cellZ < 0.0f || cellX >= kGridSize || cellZ >= kGridSize)
        return false;
    x = static_cast<unsigned>(cellX);
    z = static_cast<unsigned>(cellZ);
    return true;
}

// Works on a copy, so the caller's vector is untouched, and numbers cells row by row: (300, y,
// 130) gives 1 * 32 + 2 = 34.
std::optional<unsigned> PhysicBase::cellOf(const Ogre::Vector3& position) const
{
    Ogre::Vector3 cellPosition = position;
    unsigned x = 0, z = 0;
    if (!getCell(cellPosition, x, z))
        return std::nullopt;
    return z * kGridSize + x;
}

// Each unnamed shape takes the next counter value, so generated names do not repeat within one
// PhysicBase; a position outside the grid hands the store an empty cell.
void PhysicBase::addStaticShape(std::string& name, nxOgre::NxShapeDesc* shape, const Ogre::Vector3& position)
{
    if (name.empty())
        name = "SRPhysicBase_StaticShape_" + std::to_string(shapeNameCounter++);
    staticShapes.add(name, shape, position, cellOf(position));
    // Any change to the store sends the next pageAlong back to counting the cells that hold
    // something.
    rayCells = RayCells::unknown;
}

void PhysicBase::addStaticActor(const std::string& name, const nxOgre::NxActorDesc& actor,
                                const Ogre::Vector3& position)
{
    // The store's key is the name; the description's own copy is made only for the actor.
    nxOgre::NxActorDesc stored = actor;
    // Clearing and shrinking drops the name's buffer from the stored copy; loadCell puts the
    // store's key back as the name when it builds the actor.
    stored.name.clear();
    stored.name.shrink_to_fit();
    staticActors.add(name, std::move(stored), position, cellOf(position));
    rayCells = RayCells::unknown;
}

// The returned number is the series' index in actorSeries; entries are never erased from that
// vector, so earlier numbers stay valid.
unsigned PhysicBase::addStaticActorSeries(const std::string& prefix, const nxOgre::NxActorDesc& model)
{
    actorSeries.push_back(ActorSeries{prefix, model});
    return static_cast<unsigned>(actorSeries.size() - 1);
}

void PhysicBase::addSeriesActor(unsigned series, std::uint32_t number, const Ogre::Vector3& position,
                                const Ogre::Quaternion& orientation)
{
    // Outside the grid no cell ever loads it: it is not kept.
    const std::optional<unsigned> cell = cellOf(position);
    // An unknown series or a position outside the grid is dropped without notice.
    if (series >= actorSeries.size() || !cell)
        return;
    // The orientation is kept as x, y, z, w; loadCell reorders it to w first for NxQuat.
    seriesActors[*cell].push_back(SeriesActor{{position.x, position.y, position.z},
                                              {orientation.x, orientation.y, orientation.z, orientation.w},
                                              number,
                                              series});
    rayCells = RayCells::unknown;
}

void PhysicBase::removeStaticActorSeries(unsigned series)
{
    // Every created actor leaves the scene first, so none built from this series outlives its
    // entries; cells come back through the next updateCells.
    unloadCells(true);
    for (auto cell = seriesActors.begin(); cell != seriesActors.end();)
    {
        std::vector<SeriesActor>& actors = cell->second;
        actors.erase(std::remove_if(actors.begin(), actors.end(),
                                    [series](const SeriesActor& actor) { return actor.series == series; }),
                     actors.end());
        // Emptied cells are erased, so cellHoldsAnything, which only checks for the key, reports
        // them empty.
        cell = actors.empty() ? seriesActors.erase(cell) : std::next(cell);
    }
    // The entry stays with no shapes, keeping later series numbers at their indices.
    if (series < actorSeries.size())
        actorSeries[series].model.shapes.clear();
}

void PhysicBase::removeStaticShape(const std::string& name)
{
    // A forced unload releases every loaded cell before the entry goes, so no actor made from it
    // stays in the scene.
    unloadCells(true);
    staticShapes.remove(name);
}

void PhysicBase::removeStaticActor(const std::string& name)
{
    unloadCells(true);
    staticActors.remove(name);
}

void PhysicBase::setPaging(bool on)
{
    paging = on;
    if (on)
    {
        // Switching on loads around awake bodies, then releases every cell they no longer need;
        // switching off loads every cell that holds something and releases none.
        updateCells(false);
        unloadCells(false);
    }
    else
        updateCells(true);
}

void PhysicBase::pagingUpdate()
{
    if (!paging)
        return;
    // Marking must come before releasing: unloadCells frees exactly the loaded cells that this
    // pass did not mark needed.
    updateCells(false);
    unloadCells(false);
}

bool PhysicBase::cellHoldsAnything(unsigned cellIndex) const
{
    return !staticShapes.inCell(cellIndex).empty() || !staticActors.inCell(cellIndex).empty() ||
           seriesActors.count(cellIndex) != 0;
}

// Returns true for any cell with entries, even if createActor made nothing, so such a cell is
// marked loaded and not retried on every visit.
bool PhysicBase::loadCell(unsigned cellIndex)
{
    if (!scene)
        return false;
    // Most cells around a car hold nothing: answer those without touching the scene.
    if (!cellHoldsAnything(cellIndex))
        return false;
    const auto& shapes = staticShapes.inCell(cellIndex);
    const auto& actors = staticActors.inCell(cellIndex);
    const auto series = seriesActors.find(cellIndex);
    const nxOgre::NxActorGroup staticGroup = scene->findGroupIndex("static");
    std::vector<nxOgre::NxActor*>& created = createdActors[cellIndex];
    if (!shapes.empty())
    {
        debugLog() << "create paged shape: " << shapes.size() << std::endl;
        for (const auto* entry : shapes)
        {
            nxOgre::NxActorDesc desc;
            desc.name = entry->first;
            desc.shapes.push_back(entry->second.description);
            // Paged shapes stand at their stored position with the identity rotation.
            desc.globalPose = nxOgre::NxPose(toPhysics(entry->second.position), nxOgre::NxQuat());
            if (nxOgre::NxActor* actor = scene->createActor(desc))
            {
                actor->setGroup(staticGroup);
                created.push_back(actor);
            }
        }
    }
    if (!actors.empty())
    {
        debugLog() << "create paged actor: " << actors.size() << std::endl;
        // One description is reused; each assignment replaces everything the previous entry left
        // in it.
        nxOgre::NxActorDesc desc;
        for (const auto* entry : actors)
        {
            desc = entry->second.description;
            desc.name = entry->first;
            if (nxOgre::NxActor* actor = scene->createActor(desc))
            {
                actor->setGroup(staticGroup);
                created.push_back(actor);
            }
        }
    }
    if (series != seriesActors.end())
    {
        debugLog() << "create paged series actors: " << series->second.size() << std::endl;
        nxOgre::NxActorDesc desc;
        for (const SeriesActor& actor : series->second)
        {
            const ActorSeries& kind = actorSeries[actor.series];
            desc = kind.model;
            desc.name = kind.prefix + std::to_string(actor.number);
            desc.globalPose = nxOgre::NxPose(
                nxOgre::NxVec3(actor.position[0], actor.position[1], actor.position[2]),
                nxOgre::NxQuat(actor.orientation[3], actor.orientation[0], actor.orientation[1], actor.orientation[2]));
            if (nxOgre::NxActor* made = scene->createActor(desc))
            {
                made->setGroup(staticGroup);
                created.push_back(made);
            }
        }
    }
    // A cell whose actors all failed leaves no entry, so releaseCell finds nothing to free there.
    if (created.empty())
        createdActors.erase(cellIndex);
    return true;
}

void PhysicBase::visitCell(unsigned cellIndex)
{
    // A loaded cell is only marked needed again; a cell loadCell turns down stays out of
    // loadedCellList and is asked again at its next visit.
    if (loadedCells[cellIndex])
        neededCells[cellIndex] = 1;
    else if (loadCell(cellIndex))
    {
        loadedCells[cellIndex] = neededCells[cellIndex] = 1;
        loadedCellList.push_back(cellIndex);
    }
}

void PhysicBase::updateCells(bool loadAll)
{
    // Only loaded cells are ever marked needed: clearing those clears all.
    for (unsigned cell : loadedCellList)
        neededCells[cell] = 0;
    if (loadAll)
    {
        for (unsigned cell = 0; cell < kGridSize * kGridSize; ++cell)
            visitCell(cell);
        return;
    }
    // Sleeping bodies neither keep cells loaded nor get skipped: they are collected for
    // unloadCells to put back to sleep.
    sleepingBodies.clear();
    if (!scene)
        return;
    for (nxOgre::body* body : scene->getActiveBodies())
    {
        if (body->isSleeping())
        {
            sleepingBodies.push_back(body);
            continue;
        }
        Ogre::Vector3 position = toOgre(body->getGlobalPosition());
        unsigned x = 0, z = 0;
        // A body outside the grid keeps no cell loaded.
        if (!getCell(position, x, z))
            continue;
        // The body's cell and its eight neighbours, clipped at the edges: a body in column 0, row
        // 5 visits columns 0 to 1 and rows 4 to 6, six cells.
        for (int cz = static_cast<int>(z) - 1; cz <= static_cast<int>(z) + 1; ++cz)
            for (int cx = static_cast<int>(x) - 1; cx <= static_cast<int>(x) + 1; ++cx)
                if (cx >= 0 && cz >= 0 && cx < static_cast<int>(kGridSize) && cz < static_cast<int>(kGridSize))
                    visitCell(static_cast<unsigned>(cz) * kGridSize + static_cast<unsigned>(cx));
    }
}

void PhysicBase::releaseCell(unsigned cellIndex)
{
    // The scene is used without a check: entries here exist only because loadCell created actors
    // in it.
    const auto created = createdActors.find(cellIndex);
    if (created != createdActors.end())
    {
        debugLog() << "delete paged actors: " << created->second.size() << std::endl;
        for (nxOgre::NxActor* actor : created->second)
            scene->releaseActor(actor);
        createdActors.erase(created);
    }
    loadedCells[cellIndex] = neededCells[cellIndex] = 0;
    rayCells = RayCells::unknown;
}

void PhysicBase::unloadCells(bool forced)
{
    // With no created actors nothing is released, loadedCellList is not pruned and sleeping bodies
    // are left as they are.
    if (createdActors.empty())
        return;
    // A pass over the loaded cells only, not the whole grid, every step.
    std::size_t kept = 0;
    for (unsigned cell : loadedCellList)
    {
        // A forced unload releases every loaded cell, needed or not.
        if (neededCells[cell] && !forced)
        {
            // Kept cells are packed to the front in their original order, so one resize drops the
            // rest.
            loadedCellList[kept++] = cell;
            continue;
        }
        releaseCell(cell);
    }
    loadedCellList.resize(kept);
    // Whatever rested on the released actors must not wake up and fall.
    for (nxOgre::body* body : sleepingBodies)
        body->putToSleep();
}

void PhysicBase::pageAlong(const Ogre::Vector3& from, const Ogre::Vector3& to)
{
    if (!paging)
        return;
    // The cell range between two coordinates, widened by one on each side and clipped to the grid:
    // a = 300, b = 10 gives 0 to 3; a segment wholly at negative x gives a high end below the low
    // one.
    const auto cells = [](float a, float b, int& low, int& high) {
        low = std::max(static_cast<int>(std::floor(std::min(a, b) / kCellSize)) - 1, 0);
        high = std::min(static_cast<int>(std::floor(std::max(a, b) / kCellSize)) + 1, static_cast<int>(kGridSize) - 1);
    };
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    cells(from.x, to.x, x0, x1);
    cells(from.z, to.z, z0, z1);
    if (x1 < x0 || z1 < z0)
        return;  // wholly outside the grid
    // The 1024-cell count is paid once after each change to the store or release of a cell, not on
    // every segment.
    if (rayCells == RayCells::unknown)
    {
        size_t holding = 0;
        for (unsigned cell = 0; cell < kGridSize * kGridSize; ++cell)
            holding += cellHoldsAnything(cell) ? 1 : 0;
        rayCells = RayCells::paged;
        // At most 128 cells hold anything, so all of them are loaded once and later segments
        // return at once until the state is reset.
        if (holding <= kRayCellsKept)
        {
            updateCells(true);
            rayCells = RayCells::allIn;
        }
    }
    if (rayCells == RayCells::allIn)
        return;
    // For example a 9 × 8 block is 72 cells, over 64: everything is loaded, and the state stays
    // paged.
    if (static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(z1 - z0 + 1) > kRayCellsAtOnce)
    {
        updateCells(true);
        return;
    }
    // The per-cell stamps are allocated only when a segment first needs them.
    if (rayUse.empty())
        rayUse.assign(kGridSize * kGridSize, 0);
    // Every cell this segment visits gets the new stamp, so larger stamps mean more recently
    // needed cells.
    ++rayCount;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            const unsigned cell = static_cast<unsigned>(z) * kGridSize + static_cast<unsigned>(x);
            visitCell(cell);
            rayUse[cell] = rayCount;
        }
    if (loadedCellList.size() <= kRayCellsKept)
        return;
    // The longest unneeded go, a quarter of the kept at once, so that this is seldom done.
    std::sort(loadedCellList.begin(), loadedCellList.end(),
              [this](unsigned a, unsigned b) { return rayUse[a] > rayUse[b]; });
    // Sorted newest first, the first 96 (128 * 3 / 4) stay and every later cell is released,
    // leaving room for 32 more before the next trim.
    for (size_t i = kRayCellsKept * 3 / 4; i < loadedCellList.size(); ++i)
        releaseCell(loadedCellList[i]);
    loadedCellList.resize(kRayCellsKept * 3 / 4);
}

void PhysicBase::clearPagedActors()
{
    // Actors are released only while a scene exists, but the bookkeeping is cleared either way.
    for (auto& cell : createdActors)
        for (nxOgre::NxActor* actor : cell.second)
            if (scene)
                scene->releaseActor(actor);
    createdActors.clear();
    // Their cells hold nothing now: a later update must be able to load them again.
    std::fill(loadedCells.begin(), loadedCells.end(), 0);
    std::fill(neededCells.begin(), neededCells.end(), 0);
    loadedCellList.clear();
    rayCells = RayCells::unknown;
    // Static actors and series placements go; static shapes and the series descriptions stay in
    // the store.
    staticActors.clear();
    // The series stay, empty: their numbers are still their owners'.
    seriesActors.clear();
}

// Counts the actors the paging has put into the scene, not the entries held in the store.
std::size_t PhysicBase::getPagedActorCount() const
{
    std::size_t count = 0;
    for (const auto& cell : createdActors)
        count += cell.second.size();
    return count;
}
