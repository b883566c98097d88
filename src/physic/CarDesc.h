// Everything a car file describes: cameras, sounds, the brake-light material and the
// physics description. A plain value: copies are deep, as the compiler writes them.
#pragma once

#include "physic/CarCamDesc.h"
#include "physic/SoundDesc.h"
#include "physic/VehicleDesc.h"

#include <map>
#include <string>
#include <vector>

class CarDesc
{
public:
    std::string name;
    std::map<std::string, CarCamDesc> cameras;  // by name
    std::string followCamera, bumperCamera, hoodCamera, cockpitCamera;  // empty or a key of cameras
    std::vector<SoundDesc> motorSounds;       // controlled by the engine rpm
    std::vector<SoundDesc> carCrashSounds;    // controlled by the chassis contact force
    std::vector<SoundDesc> wheelCrashSounds;  // controlled by the wheel contact force
    SoundDesc skidSound;
    SoundDesc terrainSound;
    SoundDesc crashTouchSound;
    std::string brakeLightMaterial;  // material of the chassis' brake-light sub-meshes
    VehicleDesc vehicle;
};
