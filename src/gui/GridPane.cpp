// The cells, grid lines and placing of an editor pane.
#include "gui/GridPane.h"

#include "Scene.h"

#include <OGRE/Ogre.h>

GridPane::GridPane(Scene& scene, const std::string& name, float paneWidth, float paneHeight, int columns, int rows,
                   const Ogre::ColourValue& lineColour, float linesZ)
    : scene(scene), sceneManager(scene.getSceneManager())
{
    area.width = paneWidth;
    area.height = paneHeight;
    area.columns = columns;
    area.rows = rows;
    node = sceneManager->getRootSceneNode()->createChildSceneNode(name + "Pane_node");
    // The pane's size in fractions of the window becomes a world size, and each cell gets an equal
    // share of it. For example, a world width of 8 over 10 columns gives cells 0.8 wide. Heights
    // come out negative because the world's y runs up.
    const Ogre::Vector3 world = scene.screenToWorld(Ogre::Vector2(paneWidth, paneHeight));
    worldWidth = world.x;
    worldHeight = world.y;
    cellWidth = world.x / static_cast<float>(columns);
    cellHeight = world.y / static_cast<float>(rows);
    createLines(name, lineColour, linesZ);
    // The ray is empty here and objectsAt sets it before every run. The mask ~0u matches every
    // query flag.
    rayQuery = sceneManager->createRayQuery(Ogre::Ray(), ~0u);
}

void GridPane::createLines(const std::string& name, const Ogre::ColourValue& colour, float z)
{
    lines = sceneManager->createManualObject(name);
    linesNode = node->createChildSceneNode(name + "_node");
    lines->begin(name + "_material", Ogre::RenderOperation::OT_LINE_LIST);
    // There are columns + 1 vertical lines, so the outer edges are drawn too. With 4 columns that
    // is 5 lines, or 10 vertices, since OT_LINE_LIST pairs up consecutive vertices.
    for (int i = 0; i <= area.columns; ++i)
    {
        lines->position(static_cast<float>(i) * cellWidth, 0, 0);
        lines->colour(colour);
        lines->position(static_cast<float>(i) * cellWidth, worldHeight, 0);
        lines->colour(colour);
    }
    for (int j = 0; j <= area.rows; ++j)
    {
        lines->position(0, static_cast<float>(j) * cellHeight, 0);
        lines->colour(colour);
        lines->position(worldWidth, static_cast<float>(j) * cellHeight, 0);
        lines->colour(colour);
    }
    lines->end();
    linesNode->attachObject(lines);
    // The depth offset is set before the node is handed to the scene's static geometry.
    linesNode->translate(0, 0, z, Ogre::Node::TS_PARENT);
    scene.addToStaticGeometry(linesNode);
}

GridPane::~GridPane()
{
    // The lines are detached before the object is destroyed. removeAndDestroyAllChildren then
    // takes linesNode, and the root removes the pane node itself.
    linesNode->detachAllObjects();
    sceneManager->destroyManualObject(lines);
    node->removeAndDestroyAllChildren();
    sceneManager->getRootSceneNode()->removeAndDestroyChild(node);
    sceneManager->destroyQuery(rayQuery);
}

// The returned reference is the query's own result, so the next call overwrites it.
const Ogre::RaySceneQueryResult& GridPane::objectsAt(const Ogre::Camera& camera, float x, float y) const
{
    rayQuery->setRay(camera.getCameraToViewportRay(x, y));
    rayQuery->setSortByDistance(true);
    return rayQuery->execute();
}

void GridPane::setPosition(float x, float y)
{
    // The corner is kept in fractions of the window, the same units as getArea's size.
    area.left = x;
    area.top = y;
    const Ogre::Vector3 world = scene.screenToWorldRay(Ogre::Vector2(x, y));
    node->setPosition(world.x, world.y, 0);
}
