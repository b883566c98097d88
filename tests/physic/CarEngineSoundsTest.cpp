// The Roadster's engine sounds built from its file: each recording plays at its own pitch at
// the rpm it was recorded at, higher above it and lower below.
#include "support/CarScene.h"

#include "sound/NodeSound.h"
#include "sound/SoundFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The car with its engine held at a chosen rpm, which the sounds follow each frame.
class HeldRpmCar : public Car
{
public:
    using Car::Car;
    float getRpm() const override { return rpm; }
    float rpm = 0.0f;
};

const SoundFile* engineSound(const Car& car, const std::string& file)
{
    for (const auto& sound : car.getEngineSounds())
    {
        const std::string& name = sound->getSound() ? sound->getSound()->getFileName() : std::string();
        if (name.size() >= file.size() && name.compare(name.size() - file.size(), file.size(), file) == 0)
            return sound->getSound().get();
    }
    return nullptr;
}
}  // namespace

TEST(CarEngineSounds, EachRecordingPlaysAtItsOwnPitchAtItsRpm)
{
    CarScene scene;
    const std::unique_ptr<CarDesc> desc = CarScene::roadster();
    HeldRpmCar car("Player", desc.get(), Ogre::Vector3(100, 0, 100), Ogre::Quaternion::IDENTITY,
                   &scene.physicsScene(), scene.sceneManager(), scene.terrain());
    scene.step(car);

    // The file's pitch lines: 1 at the recording's rpm, its factor per rpm off it.
    struct Case
    {
        float rpm;
        const char* sound;
        float pitch;
    };
    const Case cases[] = {
        {900, "engine_0900.ogg", 1.0f},      {2200, "engine_0900.ogg", 2.444443f},
        {1600, "engine_2500.ogg", 0.64f},    {2500, "engine_2500.ogg", 1.0f},
        {4000, "engine_2500.ogg", 1.6f},     {3400, "engine_4500.ogg", 0.755558f},
        {4500, "engine_4500.ogg", 1.0f},     {6000, "engine_4500.ogg", 1.33333f},
        {5400, "engine_6500.ogg", 0.830765f}, {6500, "engine_6500.ogg", 1.0f},
        {8000, "engine_6500.ogg", 1.230775f},
    };
    for (const Case& c : cases)
    {
        car.rpm = c.rpm;
        scene.frame(car);
        const SoundFile* sound = engineSound(car, c.sound);
        ASSERT_NE(sound, nullptr) << c.sound;
        EXPECT_NEAR(sound->getPitch(), c.pitch, 1e-4f) << c.sound << " at " << c.rpm << " rpm";
    }
}
