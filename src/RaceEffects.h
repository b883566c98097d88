// The race view's screen effects: the HDR bloom and the speed blur, compositors on the race
// viewport fed by their listeners, the blur switched by the car's speed. An effect that
// cannot be built is switched off in the settings, and the race goes on without it.
#pragma once

#include "SpeedEffects.h"

#include <functional>
#include <memory>

namespace Ogre
{
class CompositorInstance;
class Viewport;
}

class GameConfiguration;
class HDRListener;
class MotionBlurListener;

class RaceEffects
{
public:
    // The compositors' names in their scripts.
    static constexpr const char* kMotionBlur = "Motion Blur";
    static constexpr const char* kHDR = "HDR";

    // On the race's settings (borrowed; they outlive the effects).
    explicit RaceEffects(GameConfiguration& settings);
    ~RaceEffects();
    RaceEffects(const RaceEffects&) = delete;
    RaceEffects& operator=(const RaceEffects&) = delete;

    // The blur last in the viewport's chain, off until the speed switches it on; its strength
    // follows the wheel speed in km/h.
    void createMotionBlur(Ogre::Viewport* viewport, std::function<float()> wheelSpeedKmh);
    // The bloom first in the chain; with test, one frame is drawn through it at once.
    void createHDR(Ogre::Viewport* viewport, bool test);
    // Once per frame with the car's speed: the blur on above one speed, off below a lower one.
    void followSpeed(float speedKmh);
    // Both effects off the viewport they were put on.
    void remove(Ogre::Viewport* viewport);

    bool hasMotionBlur() const { return blurCompositor != nullptr; }
    bool hasHDR() const { return hdrCompositor != nullptr; }
    bool isBlurActive() const { return speedEffects.isBlurActive(); }

private:
    void setMotionBlur(bool on);

    GameConfiguration& settings;
    SpeedEffects speedEffects;
    Ogre::CompositorInstance* blurCompositor = nullptr;
    Ogre::CompositorInstance* hdrCompositor = nullptr;
    std::unique_ptr<MotionBlurListener> blurListener;
    std::unique_ptr<HDRListener> hdrListener;
};
