#pragma once
#include <memory>

#include "engine/physics/Collider.h"

class btConvexInternalShape;

namespace engine {

// Builds the Bullet shape of a collider and resizes it in place when the collider's size or scale
// changes, so contacts that use it carry on (no new shape, no lost contact). Sizes are clamped to
// Collider::kMinHalfExtent and the margins shrink with tiny shapes, so a shape never turns inside out.
class PhysicsShapes {
public:
    static std::unique_ptr<btConvexInternalShape> Make(const ScaledColliderShape& s);
    static void Resize(btConvexInternalShape& shape, const ScaledColliderShape& s);
};

}  // namespace engine
