// Private to the physics layer: the Bullet shape a description stands for, and its mass.
#pragma once

#include "platform/physics/NxShapeDesc.h"

#include <LinearMath/btMatrix3x3.h>

#include <memory>

class btCollisionShape;

namespace nxOgre
{

// The Bullet shape for a description, or null for shapes the actor shares (meshes).
std::unique_ptr<btCollisionShape> createCollisionShape(const NxShapeDesc& desc);
// Volume and the inertia tensor per unit mass about the shape's own centre, in the shape's
// frame, and that centre in the shape's frame; false for shapes without volume.
bool massProperties(const NxShapeDesc& desc, float& volume, btVector3& centre, btMatrix3x3& unitInertia);

}
