#pragma once
#include "engine/core/ComponentRegistry.h"

namespace engine {

// Registers the physics components by the names prefabs use: "BoxCollider", "SphereCollider",
// "CapsuleCollider", "CylinderCollider", "Rigidbody".
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
