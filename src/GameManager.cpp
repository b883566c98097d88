// The manager as the frame holds it: the state stack, the events forwarded to the state on
// top, and the shutdown. The start routine that builds the engine, the scenes and the states
// is GameManagerStart.cpp, at the top of the layers; what the frame does each frame and on F8
// that lies above it (the sound's update, the screenshot), the start routine hands it.
#include "GameManager.h"

#include "ActionMapper.h"
#include "DebugOverlay.h"
#include "GameConfiguration.h"
#include "GameEnding.h"
#include "GameState.h"
#include "GuiScene.h"
#include "InputManager.h"
#include "KeptKeys.h"
#include "LogStream.h"
#include "WindowEvents.h"
#include "XErrorHandlers.h"

#include <OGRE/Ogre.h>
#include <OGRE/Overlay/OgreOverlaySystem.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

GameManager GameManager::instance;

GameManager* GameManager::getInstance()
{
    return &instance;
}

GameManager::~GameManager()
{
    shutdown();
}

void GameManager::pushState(GameState* state)
{
    states.push(state);
}

void GameManager::changeState(GameState* state)
{
    states.change(state);
}

void GameManager::popState()
{
    states.pop();
}

void GameManager::setGameConfiguration(std::unique_ptr<GameConfiguration> newSettings)
{
    settings = std::move(newSettings);
}

void GameManager::resetGameScene()
{
    if (renewGameScene)
        renewGameScene();
}

void GameManager::RootCloser::operator()(Ogre::Root* engine) const
{
    engine->shutdown();
    delete engine;
}

void GameManager::shutdown()
{
    states.clear();
    // Whatever ends the game from here on (the input library's connection cut as its devices
    // close) finds the run saved.
    GameEnding::noteStatesLeft();
    // The reverse of the members' declaration order, as their destructors would run.
    guiScene.reset();
    gameScene.reset();
    actionMapper.reset();
    inputManager.reset();
    statisticsOverlay.reset();
    frameTimer.reset();
    windowEvents.reset();
    if (window)
    {
        window->removeListener(&drawnFrames);
        window->destroy();
        window = nullptr;
        framesDrawnWhenWindowLost = -1;
    }
    // Overlays (and their font textures) go while the texture manager still exists.
    overlaySystem.reset();
    root.reset();
    XErrorHandlers::forgetWindow();
    settings.reset();
    logManager.reset();
}

bool GameManager::isWindowLost() const
{
    return (windowEvents && windowEvents->isDestroyed()) || XErrorHandlers::isWindowDestroyed();
}

void GameManager::endAfterWindowLoss(int status)
{
    // The GL driver writes past a buffer of a drawable that vanishes while the window is being
    // made, and the heap then aborts the process when the engine frees that buffer with its
    // context. The engine is therefore not taken down: the states are left (the finished run and
    // the learning driver's samples are saved there), the logs are closed, and the process ends
    // here, running no destructors; the system frees the rest. A save of the ending that failed
    // fails the status of an ending that nothing else failed.
    states.clear();
    GameEnding::noteStatesLeft();
    if (status == 0)
        status = GameEnding::status();
    // None, where the look before each frame works: drawing into a gone drawable, the GL driver
    // writes past its buffers.
    if (framesDrawnWhenWindowLost >= 0)
        debugLog() << "Frames drawn to the window after it was found gone: "
                   << drawnFrames.getCount() - framesDrawnWhenWindowLost << std::endl;
    logManager.reset();
    LogStream::destroy();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

bool GameManager::frameStarted(const Ogre::FrameEvent& event)
{
    // The GUI leaves the scissor test on with its last window's rectangle, and the engine no
    // longer resets it between viewports: the race view would stay clipped to that rectangle.
    root->getRenderSystem()->setScissorTest(false);
    // A state may render a frame of its own (the race's HDR test frame, a loading caption):
    // that frame is drawn, but neither the states nor the hook see it, so no state runs its
    // frame work twice over, or inside itself.
    if (insideFrameStarted)
    {
        ownFrameDrawn = true;
        stopDrawingToALostWindow();
        return true;
    }
    insideFrameStarted = true;
    struct Leave
    {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{insideFrameStarted};
    statisticsOverlay->update(DebugOverlay::frameStatistics(*window));
    if (updateSound)
        updateSound();
    inputManager->capture();
    if (frameHook && !frameHook(this))
        return false;
    ownFrameDrawn = false;
    const bool running = states.top()->frameStarted(this, event);
    // A state that drew frames of its own was loading a race, long enough for the window to go
    // before the frame that follows.
    if (ownFrameDrawn)
        stopDrawingToALostWindow();
    return running;
}

void GameManager::stopDrawingToALostWindow()
{
    // Asked the size of a drawable that is gone, the GL driver sizes its buffers from what the
    // failed request left, and its rasterizer threads write past them. A window found gone is
    // drawn no more: the engine skips a target that is not active. Frames go on (a race load
    // ends, the states are left and save) and the main loop ends the game after its pass.
    if (!window || !windowEvents || framesDrawnWhenWindowLost >= 0)
        return;
    windowEvents->refresh();
    if (!isWindowLost())
        return;
    window->setActive(false);
    framesDrawnWhenWindowLost = drawnFrames.getCount();
    debugLog() << "The window is gone: the game draws no more frames to it." << std::endl;
}

bool GameManager::frameEnded(const Ogre::FrameEvent& event)
{
    if (insideFrameStarted)
        return true;
    if (!firstFrameLogged)
    {
        firstFrameLogged = true;
        const auto elapsed = std::chrono::steady_clock::now() - startTime;
        debugLog() << "first frame after " << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()
                   << " ms" << std::endl;
    }
    return states.top()->frameEnded(this, event);
}

bool GameManager::keyPressed(const OIS::KeyEvent& event)
{
    if (event.key == KeptKeys::kStatistics.code)
        statisticsOverlay->setVisible(!statisticsOverlay->isVisible());
    else if (event.key == KeptKeys::kScreenshot.code && takeScreenshot)
        takeScreenshot();
    states.top()->keyPressed(this, event);
    return true;
}

bool GameManager::keyReleased(const OIS::KeyEvent& event)
{
    states.top()->keyReleased(this, event);
    return true;
}

bool GameManager::mouseMoved(const OIS::MouseEvent& event)
{
    states.top()->mouseMoved(this, event);
    return true;
}

bool GameManager::mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    states.top()->mousePressed(this, event, id);
    return true;
}

bool GameManager::mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    states.top()->mouseReleased(this, event, id);
    return true;
}

bool GameManager::povMoved(const OIS::JoyStickEvent& event, int pov)
{
    states.top()->povMoved(this, event, pov);
    return true;
}

bool GameManager::axisMoved(const OIS::JoyStickEvent& event, int axis)
{
    states.top()->axisMoved(this, event, axis);
    return true;
}

bool GameManager::sliderMoved(const OIS::JoyStickEvent& event, int slider)
{
    states.top()->sliderMoved(this, event, slider);
    return true;
}

bool GameManager::buttonPressed(const OIS::JoyStickEvent& event, int button)
{
    states.top()->buttonPressed(this, event, button);
    return true;
}

bool GameManager::buttonReleased(const OIS::JoyStickEvent& event, int button)
{
    states.top()->buttonReleased(this, event, button);
    return true;
}
