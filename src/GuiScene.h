// The scene of the menus and the editor: its own scene manager with a fixed orthographic
// camera, and the GUI library (CEGUI) started on the game window.
#pragma once

#include "Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class Camera;
class Root;
class StaticGeometry;
}
namespace CEGUI
{
class OgreRenderer;
class OgreResourceProvider;
class System;
class WindowManager;
}

class GuiImageCodec;

class GuiScene : public Scene
{
public:
    // The imagesets loaded with the GUI, in this order: the menus' backdrop, then the
    // terrains' pictures the track choice shows (the terrain list names them).
    static constexpr const char* kImagesets[] = {"MainMenu.imageset", "Map1.imageset", "Map3.imageset",
                                                 "Map2.imageset"};
    // The skin the GUI starts with.
    static constexpr const char* kScheme = "TaharezLookSkin.scheme";
    // A file the GUI reads at its start, and the resource group it reads it from.
    struct StartFile
    {
        const char* group;
        const char* name;
    };
    // Every file the GUI's start reads by name: the skin, the files the skin names and the
    // imagesets. A resource list whose groups lack one cannot start the GUI.
    static std::vector<StartFile> startFiles();

    // Starts the GUI library; throws a std::string naming the failure when it can't.
    GuiScene();
    virtual ~GuiScene();
    GuiScene(const GuiScene&) = delete;
    GuiScene& operator=(const GuiScene&) = delete;

    void create() override;
    void destroy() override;
    void enable() override;
    void disable() override;
    Ogre::SceneManager* getSceneManager() override { return sceneManager; }
    void addToStaticGeometry(Ogre::SceneNode* node) override;
    Ogre::Vector3 screenToWorld(const Ogre::Vector2& screen) override;
    Ogre::Vector3 screenToWorldRay(const Ogre::Vector2& screen) override;

    CEGUI::System* getGUISystem() const { return guiSystem; }
    CEGUI::OgreRenderer* getGUIRenderer() const { return guiRenderer; }
    Ogre::Camera* getCamera() const { return camera; }
    bool isEnabled() const { return enabled; }

private:
    class GuiRenderQueueListener;

    void createCamera();
    void createGuiSystem(const std::string& logFile);

    Ogre::Root* root = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::StaticGeometry* staticGeometry = nullptr;
    CEGUI::OgreRenderer* guiRenderer = nullptr;
    CEGUI::OgreResourceProvider* resourceProvider = nullptr;
    std::unique_ptr<GuiImageCodec> imageCodec;
    CEGUI::System* guiSystem = nullptr;
    CEGUI::WindowManager* windowManager = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    bool enabled = false;
    std::unique_ptr<GuiRenderQueueListener> guiDrawing;
};
