// What a wheel found under it in the last step.
#pragma once

#include "platform/physics/NxVectors.h"
#include "platform/physics/material.h"

namespace nxOgre
{

struct NxWheelContactData
{
    NxVec3 contactPoint;
    NxVec3 contactNormal;
    NxVec3 longitudalDirection;  // the wheel's heading on the ground plane
    NxVec3 lateralDirection;     // its side on the ground plane
    float contactForce = 0.0f;               // N: the suspension's load
    float longitudalSlip = 0.0f;             // units/s: rim speed minus ground speed
    float lateralSlip = 0.0f;                // units/s: sideways speed over the ground
    float longitudalImpulse = 0.0f;          // N·s along the heading in the last step
    float lateralImpulse = 0.0f;             // N·s sideways in the last step
    NxMaterialIndex otherShapeMaterialIndex = 0;
    float contactPosition = 0.0f;            // how far the wheel centre sits below the pose's origin
};

}
