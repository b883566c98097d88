// Collision meshes cooked from entities built in memory by the engine, without a window.
#include "physic/getMeshVertices.h"
#include "physic/meshShapeSR.h"
#include "platform/physics/world.h"
#include "support/HeadlessOgre.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

namespace
{
// The engine only keeps material names that exist as materials.
void defineMaterials()
{
    // Calls root first so the engine exists before MaterialManager's singleton is used.
    HeadlessOgre::root();
    // Each name is created only if missing, so running the fixture again adds no duplicates.
    // "chrome" has no physics material, so it is the unknown one used later.
    for (const char* name : {"asphalt", "grass", "chrome"})
        if (!Ogre::MaterialManager::getSingleton().resourceExists(name))
            Ogre::MaterialManager::getSingleton().create(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

// Two unit squares side by side at height y (x from -1 to 0 and 0 to 1), one per section,
// each with its own material.
Ogre::MeshPtr twoSquareMesh(const std::string& name, float y)
{
    // A throwaway scene manager used only to build the manual object. The converted mesh stays
    // with the mesh manager after the scene manager is destroyed.
    Ogre::SceneManager* manager = HeadlessOgre::createSceneManager();
    Ogre::ManualObject* object = manager->createManualObject();
    const char* materials[2] = {"asphalt", "grass"};
    for (int section = 0; section < 2; ++section)
    {
        const float x0 = section == 0 ? -1.0f : 0.0f;
        // Each begin/end pair becomes one sub-mesh carrying that material.
        object->begin(materials[section], Ogre::RenderOperation::OT_TRIANGLE_LIST);
        // Each section has its own four corners, so the mesh ends up with 8 vertices.
        object->position(x0, y, -0.5f);
        object->position(x0 + 1, y, -0.5f);
        object->position(x0 + 1, y, 0.5f);
        object->position(x0, y, 0.5f);
        object->triangle(0, 2, 1);
        object->triangle(0, 3, 2);
        object->end();
    }
    // Converts the manual object into a mesh under the given name.
    Ogre::MeshPtr mesh = object->convertToMesh(name);
    manager->destroyManualObject(object);
    HeadlessOgre::root().destroySceneManager(manager);
    return mesh;
}

// The same two squares, both sub-meshes indexing one shared vertex block.
Ogre::MeshPtr sharedVertexMesh(const std::string& name)
{
    // Builds the mesh by hand. One vertex block holds the six corners of a 3 × 2 grid, with x =
    // -1, 0, 1 and z = ±0.5.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(
        name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    mesh->sharedVertexData = new Ogre::VertexData();
    Ogre::VertexData& vertices = *mesh->sharedVertexData;
    vertices.vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    // Vertices 0 to 2 run along z = -0.5 and vertices 3 to 5 along z = 0.5, each as x, y, z.
    const float points[] = {-1, 0, -0.5f, 0, 0, -0.5f, 1, 0, -0.5f, -1, 0, 0.5f, 0, 0, 0.5f, 1, 0, 0.5f};
    vertices.vertexCount = 6;
    Ogre::HardwareVertexBufferSharedPtr buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        3 * sizeof(float), 6, Ogre::HardwareBuffer::HBU_STATIC);
    buffer->writeData(0, sizeof(points), points);
    vertices.vertexBufferBinding->setBinding(0, buffer);
    // The left square uses vertices 0, 1, 3 and 4; the right square uses 1, 2, 4 and 5. So
    // vertices 1 and 4 are shared.
    const Ogre::uint16 indices[2][6] = {{0, 4, 1, 0, 3, 4}, {1, 5, 2, 1, 4, 5}};
    const char* materials[2] = {"asphalt", "grass"};
    for (int i = 0; i < 2; ++i)
    {
        Ogre::SubMesh* sub = mesh->createSubMesh();
        sub->useSharedVertices = true;
        sub->setMaterialName(materials[i]);
        sub->indexData->indexCount = 6;
        sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
            Ogre::HardwareIndexBuffer::IT_16BIT, 6, Ogre::HardwareBuffer::HBU_STATIC);
        sub->indexData->indexBuffer->writeData(0, sizeof(indices[i]), indices[i]);
    }
    // The buffers were filled by hand, so the bounds are set explicitly before load.
    mesh->_setBounds(Ogre::AxisAlignedBox(-1, -1, -1, 1, 1, 1));
    mesh->load();
    return mesh;
}

// Physics materials asphalt and grass match the mesh materials by name. Ice matches no mesh
// material.
struct MeshFixture : ::testing::Test
{
    nxOgre::world physics{0, 1, ""};
    nxOgre::scene* scene = physics.createScene("DefaultScene");
    // The comma operator runs defineMaterials before the scene manager is made, within member
    // initialisation order.
    Ogre::SceneManager* manager = (defineMaterials(), HeadlessOgre::createSceneManager());
    nxOgre::material* asphalt = scene->createMaterial("asphalt", 0, 1, 1);
    nxOgre::material* ice = scene->createMaterial("ice", 0, 0.1f, 0.1f);
    nxOgre::material* grass = scene->createMaterial("grass", 0, 0.5f, 0.5f);

    // removeAll frees mesh names such as "squares" so the next test can create them again.
    ~MeshFixture() override
    {
        HeadlessOgre::root().destroySceneManager(manager);
        Ogre::MeshManager::getSingleton().removeAll();
    }
};
}

TEST_F(MeshFixture, EachSubMeshGivesItsTrianglesItsMaterial)
{
    Ogre::MeshPtr mesh = twoSquareMesh("squares", 1.0f);
    Ogre::Entity* entity = manager->createEntity("squares entity", mesh);
    MeshShapeParams params;
    // With x and z doubled, the squares span x from -2 to 2 and z from -1 to 1, while y stays 1.
    params.scale = Ogre::Vector3(2, 1, 2);
    // Passing false here gives meshFlags 0. The shared-vertex test passes true and gets
    // NX_MESH_SMOOTH_SPHERE_COLLISIONS.
    nxOgre::meshShapeSR shape(entity, scene, false, params);
    ASSERT_FALSE(shape.hasFailed());
    EXPECT_STREQ(shape.getShapeAsString(), "Mesh");
    EXPECT_EQ(shape.getType(), 7);
    const nxOgre::NxTriangleMeshPtr& cooked = shape.getShapeDescription().meshData;
    ASSERT_TRUE(cooked);
    // Each section keeps its own four vertices: 2 × 4 = 8 vertices and 2 × 2 = 4 triangles.
    EXPECT_EQ(cooked->getVertexCount(), 8u);
    EXPECT_EQ(cooked->getTriangleCount(), 4u);
    EXPECT_EQ(shape.getShapeDescription().meshFlags, 0u);
    // Triangles keep their section order: the two from the asphalt section come first, then the
    // two from grass.
    const nxOgre::NxMaterialIndex expected[4] = {asphalt->getMaterialIndex(), asphalt->getMaterialIndex(),
                                                 grass->getMaterialIndex(), grass->getMaterialIndex()};
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(cooked->getTriangleMaterial(t), expected[t]) << "triangle " << t;

    // In the scene, rays find the scaled surface and each half's material.
    nxOgre::NxActorDesc desc;
    desc.shapes = {shape.getDescription()};
    ASSERT_NE(scene->createActor(desc), nullptr);
    struct Case
    {
        float x;
        const nxOgre::material* surface;
    };
    // Rays start 5 up at x = ±1.5 and z = 0.5, which is inside the scaled z range of ±1. Each must
    // hit y = 1 on its half's material.
    for (const Case& c : {Case{-1.5f, asphalt}, Case{1.5f, grass}})
    {
        nxOgre::NxRaycastHit hit;
        ASSERT_TRUE(scene->raycastClosestShape(nxOgre::NxRay{{c.x, 5, 0.5f}, {0, -1, 0}}, nxOgre::NX_ALL_SHAPES, hit));
        EXPECT_NEAR(hit.worldImpact.y, 1.0f, 1e-4f);
        EXPECT_EQ(hit.materialIndex, c.surface->getMaterialIndex()) << c.x;
    }
    // x = 2.5 lies beyond the scaled edge at 2.
    EXPECT_FALSE(scene->raycastAnyShape(nxOgre::NxRay{{2.5f, 5, 0}, {0, -1, 0}}, nxOgre::NX_ALL_SHAPES))
        << "scaled to x = ±2, not beyond";

    // A copy shares the mesh; releasing one copy leaves the other's.
    nxOgre::meshShapeSR copy(shape);
    // The copy holds the same cooked mesh pointer. releaseMesh then clears only the shape it is
    // called on.
    EXPECT_EQ(copy.getShapeDescription().meshData, cooked);
    shape.releaseMesh();
    EXPECT_FALSE(shape.getShapeDescription().meshData);
    EXPECT_TRUE(copy.getShapeDescription().meshData);
    manager->destroyEntity(entity);
}

TEST_F(MeshFixture, SharedVerticesAreTakenOnceAndUnknownMaterialsAreDefault)
{
    // Creating a name that already exists leaves grass's index as before, and the fixture's grass
    // pointer still refers to it.
    scene->createMaterial("grass", 0, 0, 0);  // exists already: unchanged
    Ogre::MeshPtr mesh = sharedVertexMesh("shared squares");
    Ogre::Entity* entity = manager->createEntity("shared entity", mesh);
    nxOgre::meshShapeSR shape(entity, scene, true, MeshShapeParams());
    const nxOgre::NxTriangleMeshPtr& cooked = shape.getShapeDescription().meshData;
    ASSERT_TRUE(cooked);
    // The shared block is read once for the whole mesh, not once per sub-mesh, which gives 6
    // vertices.
    EXPECT_EQ(cooked->getVertexCount(), 6u);
    EXPECT_EQ(cooked->getTriangleCount(), 4u);
    EXPECT_EQ(shape.getShapeDescription().meshFlags, nxOgre::NX_MESH_SMOOTH_SPHERE_COLLISIONS);
    // Both sub-meshes index the one shared block.
    const std::vector<std::uint32_t> expected = {0, 4, 1, 0, 3, 4, 1, 5, 2, 1, 4, 5};
    // The indices come out exactly as written, the asphalt sub-mesh's six first and then the grass
    // sub-mesh's.
    EXPECT_EQ(cooked->getTriangles(), expected);
    // Triangle 3 is the second triangle of the grass sub-mesh.
    EXPECT_EQ(cooked->getTriangleMaterial(3), grass->getMaterialIndex());
    EXPECT_EQ(getMeshVertices(entity).size(), 6u);
    manager->destroyEntity(entity);

    Ogre::MeshPtr other = twoSquareMesh("unknown squares", 0.0f);
    // The material is renamed before the entity is made. Sub-mesh 0 then has a material the
    // physics scene lacks, so its triangles get index 0.
    other->getSubMesh(0)->setMaterialName("chrome");
    Ogre::Entity* unknown = manager->createEntity("unknown entity", other);
    nxOgre::meshShapeSR fallback(unknown, scene, false, MeshShapeParams());
    EXPECT_EQ(fallback.getShapeDescription().meshData->getTriangleMaterial(0), 0);
    // Without shared data, vertices are listed per sub-mesh: 8 in all. The first is the left
    // square's first corner at y = 0.
    const std::vector<Ogre::Vector3> vertices = getMeshVertices(unknown);
    ASSERT_EQ(vertices.size(), 8u);
    EXPECT_EQ(vertices[0], Ogre::Vector3(-1, 0, -0.5f));
    manager->destroyEntity(unknown);
}

TEST_F(MeshFixture, AMeshWithoutTrianglesFailsQuietly)
{
    // A mesh with bounds but no sub-meshes has no triangles to cook.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(
        "empty", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    mesh->_setBounds(Ogre::AxisAlignedBox(-1, -1, -1, 1, 1, 1));
    Ogre::Entity* entity = manager->createEntity("empty entity", mesh);
    nxOgre::meshShapeSR shape(entity, scene, false, MeshShapeParams());
    // Construction does not throw here; it reports failure through hasFailed and leaves meshData
    // empty.
    EXPECT_TRUE(shape.hasFailed());
    EXPECT_FALSE(shape.getShapeDescription().meshData);
    manager->destroyEntity(entity);
}

// The tiles of a type have the same triangles, only placed elsewhere: a shape made like another
// from the same mesh shares its triangles and materials, holds its own points, and is met by
// rays where it lies. A model of another mesh is not taken.
TEST_F(MeshFixture, AShapeMadeLikeAnotherSharesItsTrianglesAndKeepsItsOwnPoints)
{
    // Runs the same checks for a mesh with per-section vertices and for one with a shared vertex
    // block.
    for (Ogre::MeshPtr mesh : {twoSquareMesh("placed squares", 0.0f), sharedVertexMesh("placed shared squares")})
    {
        SCOPED_TRACE(mesh->getName());
        // raised(by) returns a point transform that lifts y by the given amount.
        const auto raised = [](float by) { return [by](const Ogre::Vector3& p) { return p + Ogre::Vector3(0, by, 0); }; };
        nxOgre::meshShapeSR first(mesh, "first", scene, false, raised(1.0f));
        const nxOgre::NxTriangleMeshPtr& model = first.getShapeDescription().meshData;
        ASSERT_TRUE(model);
        // Given first's cooked mesh as a model, second gets a new mesh object. That object shares
        // the model's triangle storage but holds its own transformed points.
        nxOgre::meshShapeSR second(mesh, "second", scene, true, raised(3.0f), model);
        const nxOgre::NxTriangleMeshPtr& alike = second.getShapeDescription().meshData;
        ASSERT_TRUE(alike);
        ASSERT_NE(alike, model);
        EXPECT_EQ(&alike->getTriangles(), &model->getTriangles()) << "shared, not copied";
        EXPECT_EQ(alike->getTriangles(), model->getTriangles());
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(alike->getTriangleMaterial(t), model->getTriangleMaterial(t)) << t;
        ASSERT_EQ(alike->getPoints().size(), model->getPoints().size());
        // Index 1 and every third index after it is a y coordinate. Each one must be 3 - 1 = 2
        // higher than in the model.
        for (size_t i = 1; i < alike->getPoints().size(); i += 3)
            EXPECT_FLOAT_EQ(alike->getPoints()[i], model->getPoints()[i] + 2.0f);
        EXPECT_EQ(second.getShapeDescription().meshFlags, nxOgre::NX_MESH_SMOOTH_SPHERE_COLLISIONS);

        nxOgre::NxActorDesc desc;
        desc.shapes = {second.getDescription()};
        nxOgre::NxActor* actor = scene->createActor(desc);
        ASSERT_NE(actor, nullptr);
        nxOgre::NxRaycastHit hit;
        // x = 0.5 lies on the right square, which is grass, now raised to y = 3.
        ASSERT_TRUE(scene->raycastClosestShape(nxOgre::NxRay{{0.5f, 9, 0.2f}, {0, -1, 0}}, nxOgre::NX_ALL_SHAPES, hit));
        EXPECT_NEAR(hit.worldImpact.y, 3.0f, 1e-4f);
        EXPECT_EQ(hit.materialIndex, grass->getMaterialIndex());
        // Removes the actor before the next mesh's shapes are placed.
        scene->releaseActor(actor);
    }
    // Another mesh's model has other points: the shape is cooked on its own.
    Ogre::MeshPtr fewer = sharedVertexMesh("six points");
    Ogre::MeshPtr more = twoSquareMesh("eight points", 0.0f);
    // The model has six points but this mesh has eight, so eights is cooked on its own. It gets 8
    // vertices and triangle storage of its own.
    nxOgre::meshShapeSR sixes(fewer, "six", scene, false, [](const Ogre::Vector3& p) { return p; });
    nxOgre::meshShapeSR eights(more, "eight", scene, false, [](const Ogre::Vector3& p) { return p; },
                               sixes.getShapeDescription().meshData);
    ASSERT_FALSE(eights.hasFailed());
    EXPECT_EQ(eights.getShapeDescription().meshData->getVertexCount(), 8u);
    EXPECT_NE(&eights.getShapeDescription().meshData->getTriangles(),
              &sixes.getShapeDescription().meshData->getTriangles());
}
