// The race view's screen effects.
#include "RaceEffects.h"

#include "GameConfiguration.h"
#include "graphics/HDRListener.h"
#include "graphics/MotionBlurListener.h"

#include <OGRE/Ogre.h>

namespace
{
// Handed with the wheel speed to the blur listener: the cap on the blur's strength and two speeds
// in km/h.
constexpr float kMaxBlur = 0.9f;
constexpr float kBlurFromKmh = 110.0f;
constexpr float kBlurFullKmh = 300.0f;

void log(const std::string& text)
{
    Ogre::LogManager::getSingleton().logMessage(text);
}

// The engine only says a compositor could not be added: which one, and why, as far as we can
// tell (its script missing, or read without defining it).
void logMissingCompositor(const std::string& compositor, const std::string& script)
{
    // The compositor is defined but could not be added, so there is nothing more to say about it.
    if (Ogre::CompositorManager::getSingleton().getByName(compositor))
        return;
    // Tells a script that is missing from one that was read but did not define the compositor.
    const bool scriptFound = Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(script);
    log("The compositor \"" + compositor + "\" is not defined: its script \"" + script +
        (scriptFound ? "\" does not define it (see the script errors above)" : "\" was not found"));
}
}

RaceEffects::RaceEffects(GameConfiguration& settings) : settings(settings)
{
}

RaceEffects::~RaceEffects() = default;

void RaceEffects::createMotionBlur(Ogre::Viewport* viewport, std::function<float()> wheelSpeedKmh)
{
    log("Creating MotionBlur Effect...");
    try
    {
        blurListener = std::make_unique<MotionBlurListener>(std::move(wheelSpeedKmh), kMaxBlur, kBlurFromKmh,
                                                            kBlurFullKmh);
        blurCompositor = Ogre::CompositorManager::getSingleton().addCompositor(viewport, kMotionBlur);
        if (!blurCompositor)
            logMissingCompositor(kMotionBlur, "MotionBlur.compositor");
        // A separate check: logging does not change blurCompositor, which is still null here.
        if (blurCompositor)
        {
            blurCompositor->setEnabled(false);  // the speed switches it on
            // Keeps the speed state in step with the disabled compositor, so the first switch on
            // follows the speed.
            speedEffects.setBlurActive(false);
            blurCompositor->addListener(blurListener.get());
        }
    }
    catch (const Ogre::Exception& error)
    {
        log("ERROR: Exception " + error.getFullDescription());
        blurCompositor = nullptr;
    }
    if (blurCompositor)
        log("DONE");
    else
    {
        // Switching the setting off stops followSpeed from acting on the blur for the rest of the
        // run.
        log("FAILED");
        blurListener.reset();
        settings.setMotionBlurEnabled(false);
    }
}

void RaceEffects::createHDR(Ogre::Viewport* viewport, bool test)
{
    log("Creating HDR Effect...");
    try
    {
        // Position 0 puts the bloom first in the viewport's chain; the blur, added without a
        // position, goes at the end.
        hdrCompositor = Ogre::CompositorManager::getSingleton().addCompositor(viewport, kHDR, 0);
        if (!hdrCompositor)
            logMissingCompositor(kHDR, "HDR.compositor");
        if (hdrCompositor)
        {
            hdrCompositor->setEnabled(true);
            hdrListener = std::make_unique<HDRListener>(hdrCompositor, static_cast<int>(settings.getHDRFading()));
            hdrCompositor->addListener(hdrListener.get());
            // The listener is told the viewport's size and its compositor before any frame is
            // drawn through it.
            hdrListener->notifyViewportSize(viewport->getActualWidth(), viewport->getActualHeight());
            hdrListener->notifyCompositor(hdrCompositor);
            if (test)
            {
                log("Testing HDR...");
                // An exception from this test frame lands in the handler below, which takes the
                // compositor off the viewport and switches HDR off in the settings.
                Ogre::Root::getSingleton().renderOneFrame();
            }
        }
    }
    catch (const Ogre::Exception& error)
    {
        log("ERROR: Exception " + error.getFullDescription());
        if (hdrCompositor)
            Ogre::CompositorManager::getSingleton().removeCompositor(viewport, kHDR);
        hdrCompositor = nullptr;
    }
    if (hdrCompositor)
        log("DONE");
    else
    {
        log("FAILED");
        hdrListener.reset();
        settings.setHDREnabled(false);
    }
}

void RaceEffects::followSpeed(float speedKmh)
{
    // updateBlur reports whether the blur's state changed, so the compositor is switched only on a
    // change, not every frame.
    if (settings.isMotionBlurEnabled() && speedEffects.updateBlur(speedKmh))
        setMotionBlur(speedEffects.isBlurActive());
}

void RaceEffects::setMotionBlur(bool on)
{
    if (blurCompositor)
        blurCompositor->setEnabled(on);
    // The state is recorded even without a compositor.
    speedEffects.setBlurActive(on);
}

void RaceEffects::remove(Ogre::Viewport* viewport)
{
    // Switched off first, so isBlurActive reads false once the effects are gone.
    if (blurCompositor && speedEffects.isBlurActive())
        setMotionBlur(false);
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    if (blurCompositor)
    {
        log("Removing Motion Blur Effect...");
        // Each listener is detached before its compositor is removed and before the listener
        // itself is freed below.
        blurCompositor->removeListener(blurListener.get());
        compositors.removeCompositor(viewport, kMotionBlur);
        blurCompositor = nullptr;
    }
    if (hdrCompositor)
    {
        log("Removing HDR Effect...");
        hdrCompositor->removeListener(hdrListener.get());
        compositors.removeCompositor(viewport, kHDR);
        hdrCompositor = nullptr;
    }
    blurListener.reset();
    hdrListener.reset();
}
