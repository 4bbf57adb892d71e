/*
 * Makes Bullet shapes from scaled collider shapes and resizes them in place. Make picks the class
 * and then hands over to Resize, so new and resized shapes get their dimensions through the same
 * code. Resize casts by s.shape, so the shape passed in must have been made for that same kind.
 */
#include "engine/physics/PhysicsShapes.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {
namespace {

constexpr float kDefaultMargin = 0.04f;

// A half size of 0.001 gets a margin of 0.0001, and 0.4 or more gets the full 0.04, so subtracting
// the margin always leaves a positive size.
btScalar MarginFor(float smallestHalf) {
    return std::min(kDefaultMargin, 0.1f * smallestHalf);
}

// Bullet's capsule keeps its radius as its margin and has no way to change either after it is made;
// this one can, along any axis.
ATTRIBUTE_ALIGNED16(class) ResizableCapsule : public btCapsuleShape {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    ResizableCapsule(int axis, btScalar radius, btScalar halfHeight) : btCapsuleShape() {
        Set(axis, radius, halfHeight);
    }
    void Set(int axis, btScalar radius, btScalar halfHeight) {
        m_upAxis = axis;
        m_implicitShapeDimensions.setValue(radius, radius, radius);
        // Must follow the fill above: Bullet reads the half height from the up axis and the radius
        // from another one.
        m_implicitShapeDimensions[axis] = halfHeight;
        m_collisionMargin = radius;
    }
};

void SetBox(btBoxShape& box, const btVector3& half) {
    const btScalar m = MarginFor(std::min({half.x(), half.y(), half.z()}));
    // The margin goes first because btBoxShape::setMargin rewrites the dimensions itself. They are
    // stored without the margin, which Bullet adds back.
    box.setMargin(m);
    box.setImplicitShapeDimensions(half - btVector3(m, m, m));
}

void SetCylinder(btCylinderShape& cyl, btScalar radius, btScalar halfHeight) {
    const btScalar m = MarginFor(std::min(radius, halfHeight));
    cyl.setMargin(m);
    cyl.setImplicitShapeDimensions(btVector3(radius - m, halfHeight - m, radius - m));
}

}  // namespace

std::unique_ptr<btConvexInternalShape> PhysicsShapes::Make(const ScaledColliderShape& s) {
    std::unique_ptr<btConvexInternalShape> shape;
    switch (s.shape) {
        case ColliderShape::Box:
            // The unit size is temporary; Resize below sets the real one.
            shape = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
            break;
        case ColliderShape::Sphere:
            shape = std::make_unique<btSphereShape>(s.radius);
            break;
        case ColliderShape::Capsule:
            shape = std::make_unique<ResizableCapsule>(s.axis, s.radius, s.halfHeight);
            break;
        case ColliderShape::Cylinder:
            shape = std::make_unique<btCylinderShape>(btVector3(1, 1, 1));
            break;
    }
    Resize(*shape, s);
    return shape;
}

void PhysicsShapes::Resize(btConvexInternalShape& shape, const ScaledColliderShape& s) {
    switch (s.shape) {
        case ColliderShape::Box:
            SetBox(static_cast<btBoxShape&>(shape),
                   btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
            break;
        case ColliderShape::Sphere:
            static_cast<btSphereShape&>(shape).setUnscaledRadius(s.radius);
            break;
        case ColliderShape::Capsule:
            static_cast<ResizableCapsule&>(shape).Set(s.axis, s.radius, s.halfHeight);
            break;
        case ColliderShape::Cylinder:
            SetCylinder(static_cast<btCylinderShape&>(shape), s.radius, s.halfHeight);
            break;
    }
}

}  // namespace engine
