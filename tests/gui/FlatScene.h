// A stand-in for the GUI scene on a headless engine: an orthographic view 40 x 30 world units
// across, centred on the origin, y up; it keeps the nodes handed to its static geometry.
#pragma once

#include "Scene.h"

#include <OGRE/Ogre.h>

#include <vector>

class FlatScene : public Scene
{
public:
    explicit FlatScene(Ogre::SceneManager* manager) : manager(manager) {}
    void create() override {}
    void destroy() override {}
    void enable() override {}
    void disable() override {}
    Ogre::SceneManager* getSceneManager() override { return manager; }
    void addToStaticGeometry(Ogre::SceneNode* node) override { staticNodes.push_back(node); }
    Ogre::Vector3 screenToWorld(const Ogre::Vector2& screen) override
    {
        return Ogre::Vector3(screen.x * kWidth, -screen.y * kHeight, 0);
    }
    Ogre::Vector3 screenToWorldRay(const Ogre::Vector2& screen) override
    {
        return Ogre::Vector3((screen.x - 0.5f) * kWidth, (0.5f - screen.y) * kHeight, 0);
    }
    // The camera that sees the view as the GUI camera does, looking down -z from z 10.
    Ogre::Camera* createCamera(const std::string& name)
    {
        Ogre::Camera* camera = manager->createCamera(name);
        camera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
        camera->setOrthoWindow(kWidth, kHeight);
        camera->setNearClipDistance(1);
        camera->setFarClipDistance(100);
        Ogre::SceneNode* eye = manager->getRootSceneNode()->createChildSceneNode(name + "_node");
        eye->attachObject(camera);
        eye->setPosition(0, 0, 10);
        return camera;
    }

    static constexpr float kWidth = 40.0f, kHeight = 30.0f;
    std::vector<Ogre::SceneNode*> staticNodes;

private:
    Ogre::SceneManager* manager;
};
