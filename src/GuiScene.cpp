// The GUI scene: orthographic camera, CEGUI on the game window, the skin and fonts.
#include "GuiScene.h"

#include "ErrorText.h"
#include "GameConfiguration.h"
#include "GameManager.h"
#include "GuiImageCodec.h"
#include "RegularFile.h"
#include "ScreenProjection.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/ImageCodec.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <CEGUI/RendererModules/Ogre/ResourceProvider.h>
#include <OGRE/Ogre.h>
#include <OGRE/Overlay/OgreOverlaySystem.h>

#include <stdexcept>

namespace
{
// enable adds the GUI viewport and disable removes it by this one Z order, so both always refer to
// the same viewport.
constexpr unsigned short kGuiViewportZOrder = 20;

void logMessage(const std::string& message)
{
    Ogre::LogManager::getSingleton().logMessage(message);
}

// The GUI library's parse errors ("unclosed token at line 3") don't say which file: ours do.
template <typename Load>
void loadGuiFile(const std::string& file, Load load)
{
    // Only CEGUI::Exception is rewritten. Any other exception passes through unchanged.
    try
    {
        load();
    }
    catch (const CEGUI::Exception& error)
    {
        // For example, a parse error in the scheme becomes "\"TaharezLookSkin.scheme\": " followed
        // by the library's message.
        throw std::runtime_error("\"" + file + "\": " + std::string(error.getMessage().c_str()));
    }
}

// create throws this text for any start-up failure, and the failure's detail goes only to the log.
const char* const kStartupError =
    "CEGUI startup error!!\nPlease report this error in the Quillmor forum.\n(https://quillmor.invalid/forum)";
}

// Draws the GUI at the start of the overlay queue of this scene, so the engine's overlays
// (the statistics panel) come on top of the menus.
class GuiScene::GuiRenderQueueListener : public Ogre::RenderQueueListener
{
public:
    // This draws only for the overlay group, and only while a CEGUI system exists, so nothing is
    // drawn before createGuiSystem or after destroy.
    void renderQueueStarted(Ogre::uint8 queueGroupId, const Ogre::String&, bool&) override
    {
        if (queueGroupId == Ogre::RENDER_QUEUE_OVERLAY && CEGUI::System::getSingletonPtr())
            CEGUI::System::getSingleton().renderAllGUIContexts();
    }
};

// The scheme comes first; kImagesets are appended in their declared order.
std::vector<GuiScene::StartFile> GuiScene::startFiles()
{
    // The files media/gui/TaharezLookSkin.scheme names.
    std::vector<StartFile> files = {{"Schemes", kScheme},
                                    {"Imagesets", "TaharezLook.imageset"},
                                    {"Fonts", "DejaVuSans-12.font"},
                                    {"LookNFeel", "TaharezLook.looknfeel"}};
    for (const char* imageset : kImagesets)
        files.push_back({"Imagesets", imageset});
    return files;
}

GuiScene::GuiScene()
{
    // On failure create has already called destroy and throws a std::string, so no half-built
    // scene is left.
    create();
}

GuiScene::~GuiScene()
{
    destroy();
}

void GuiScene::create()
{
    try
    {
        // Ogre's root must exist already, because it is dereferenced on the next line.
        root = Ogre::Root::getSingletonPtr();
        logMessage("\n\nCreating [GuiScene]...");
        sceneManager = root->createSceneManager();
        // guiDrawing is owned here and registered before the overlay system. destroy resets it
        // only after the scene manager that calls it is gone.
        guiDrawing = std::make_unique<GuiRenderQueueListener>();
        sceneManager->addRenderQueueListener(guiDrawing.get());
        // The overlay system is optional; without one, only the GUI is drawn in the overlay queue.
        if (Ogre::OverlaySystem* overlays = GameManager::getInstance()->getOverlaySystem())
            sceneManager->addRenderQueueListener(overlays);
        createCamera();

        logMessage("creating static geometry");
        staticGeometry = sceneManager->createStaticGeometry("GUI_Static_Geometry");

        logMessage("creating CEGUI renderer");
        Ogre::RenderWindow* window = GameManager::getInstance()->getRenderWindow();
        guiRenderer = &CEGUI::OgreRenderer::create(*window);
        // The renderer draws nothing on its own each frame; GuiRenderQueueListener calls
        // renderAllGUIContexts instead.
        guiRenderer->setFrameControlExecutionEnabled(false);
        resourceProvider = &CEGUI::OgreRenderer::createOgreResourceProvider();
        imageCodec = std::make_unique<GuiImageCodec>();

        // This is cleared so the catch below can tell whether createGuiSystem made the system
        // before something threw.
        guiSystem = nullptr;
        const GameConfiguration* config = GameManager::getInstance()->getGameConfiguration();
        try
        {
            const std::string userLog = config->getSavePath() + "logs/CEGUI.log";
            std::string problem;
            // A folder or other non-regular entry at the user log path throws here, which sends
            // start-up to the fallback log below.
            if (!isAbsentOrRegularFile(userLog, &problem))
                throw std::runtime_error(userLog + ": " + problem);
            createGuiSystem(userLog);
        }
        catch (...)
        {
            logMessage("GUI system not created with its log in the user folder: " +
                       currentErrorText(ErrorDetail::WithSource));
            // CEGUI::System is a singleton: a system made before a later step failed must be
            // destroyed before the retry can create another.
            if (guiSystem)
            {
                try
                {
                    CEGUI::System::destroy();
                }
                catch (...)
                {
                    logMessage("error: mGUISystem delete failed");
                }
                guiSystem = nullptr;
            }
            logMessage("creating GUI system without log");
            // If this retry throws too, the outer catch logs it, calls destroy and throws
            // kStartupError.
            createGuiSystem("CEGUI.log");
        }

        logMessage("configure GUI");
        CEGUI::Logger::getSingleton().setLoggingLevel(CEGUI::Informative);
        // The scheme loads before the cursor image is set, because "TaharezLook/MouseArrow" comes
        // from the imagesets the scheme names.
        loadGuiFile(kScheme, [] { CEGUI::SchemeManager::getSingleton().createFromFile(kScheme); });
        CEGUI::GUIContext& context = guiSystem->getDefaultGUIContext();
        context.getMouseCursor().setDefaultImage("TaharezLook/MouseArrow");

        logMessage("loading resources");
        for (const char* imageset : kImagesets)
            loadGuiFile(imageset, [imageset] { CEGUI::ImageManager::getSingleton().loadImageset(imageset); });

        logMessage("set font");
        context.setDefaultFont("DejaVuSans-12");

        // The cursor starts at the window's centre; a 1280 × 720 window puts it at (640, 360).
        context.injectMousePosition(window->getWidth() / 2.0f, window->getHeight() / 2.0f);
        // No viewport exists yet; the GUI is shown only after enable adds one.
        enabled = false;
        logMessage("\nCreating [GuiScene]...done\n");
    }
    catch (...)
    {
        // No destructor runs for a constructor that throws: release what exists now.
        logMessage("GUI start-up failed: " + currentErrorText(ErrorDetail::WithSource));
        // destroy checks each member for null, so it releases only what create got as far as
        // making.
        destroy();
        throw std::string(kStartupError);
    }
}

void GuiScene::createGuiSystem(const std::string& logFile)
{
    logMessage("creating GUI system");
    // The null arguments leave the XML parser and script module to the library's defaults. The
    // resource groups are set right after this call, before any file is loaded.
    guiSystem = &CEGUI::System::create(*guiRenderer, resourceProvider, nullptr, imageCodec.get(), nullptr, "", logFile);
    // CEGUI reads its files through the engine's resource groups of the same names.
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("Imagesets");
    CEGUI::Font::setDefaultResourceGroup("Fonts");
    CEGUI::Scheme::setDefaultResourceGroup("Schemes");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("LookNFeel");
    CEGUI::WindowManager::setDefaultResourceGroup("Layouts");
    logMessage("get window manager");
    windowManager = CEGUI::WindowManager::getSingletonPtr();
}

void GuiScene::createCamera()
{
    // The camera sits at z = 10 and looks toward the origin along −Z. With near 1 and far 100, it
    // sees from z = 9 down to z = −90.
    camera = sceneManager->createCamera("Default_Camera");
    camera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    camera->setNearClipDistance(1);
    camera->setFarClipDistance(100);
    Ogre::SceneNode* rootNode = sceneManager->getRootSceneNode();
    Ogre::SceneNode* position = rootNode->createChildSceneNode("Gui_Cam_Position");
    Ogre::SceneNode* lookAt = rootNode->createChildSceneNode("Gui_Cam_LookAt");
    position->attachObject(camera);
    // Auto tracking keeps the camera turned toward lookAt, with the node's local −Z as its facing
    // direction.
    position->setAutoTracking(true, lookAt, Ogre::Vector3::NEGATIVE_UNIT_Z);
    position->translate(0, 0, 10, Ogre::Node::TS_PARENT);
    lookAt->translate(0, 0, 0, Ogre::Node::TS_PARENT);
}

void GuiScene::destroy()
{
    // The CEGUI system goes first, before the codec, resource provider and renderer it was created
    // with. The Ogre scene follows after them.
    if (guiSystem)
    {
        CEGUI::System::destroy();
        guiSystem = nullptr;
        windowManager = nullptr;
    }
    imageCodec.reset();
    if (resourceProvider)
    {
        CEGUI::OgreRenderer::destroyOgreResourceProvider(*resourceProvider);
        resourceProvider = nullptr;
    }
    if (guiRenderer)
    {
        CEGUI::OgreRenderer::destroy(*guiRenderer);
        guiRenderer = nullptr;
    }
    // create makes the scene manager before the camera, geometry and listener, so none of those
    // exist without it. A second call to destroy returns here.
    if (!sceneManager)
        return;
    sceneManager->clearScene();
    // This removes every viewport on the window, not only the GUI's.
    if (Ogre::RenderWindow* window = GameManager::getInstance()->getRenderWindow())
        window->removeAllViewports();
    if (camera)
        sceneManager->destroyCamera(camera);
    camera = nullptr;
    staticGeometry = nullptr;
    root->destroySceneManager(sceneManager);
    sceneManager = nullptr;
    guiDrawing.reset();
    enabled = false;
}

void GuiScene::enable()
{
    // Repeated calls add no second viewport.
    if (enabled)
        return;
    Ogre::Viewport* viewport =
        GameManager::getInstance()->getRenderWindow()->addViewport(camera, kGuiViewportZOrder, 0, 0, 1, 1);
    // The aspect ratio comes from the viewport's pixel size; 1920 × 1080 gives 1.78.
    camera->setAspectRatio(static_cast<Ogre::Real>(viewport->getActualWidth()) /
                           static_cast<Ogre::Real>(viewport->getActualHeight()));
    enabled = true;
}

void GuiScene::disable()
{
    if (!enabled)
        return;
    // Removing by Z order needs no stored viewport pointer; disable also returns early when the
    // GUI is not shown.
    GameManager::getInstance()->getRenderWindow()->removeViewport(kGuiViewportZOrder);
    enabled = false;
}

void GuiScene::addToStaticGeometry(Ogre::SceneNode* node)
{
    // This requires create to have succeeded; staticGeometry is null after destroy.
    staticGeometry->addSceneNode(node);
}

Ogre::Vector3 GuiScene::screenToWorld(const Ogre::Vector2& screen)
{
    return screenExtentToWorld(*camera, screen);
}

Ogre::Vector3 GuiScene::screenToWorldRay(const Ogre::Vector2& screen)
{
    return screenPointToWorld(*camera, screen);
}
