#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// Position, rotation and scale relative to a parent, and the ordered list of children.
// World: x right, y up, z forward. Euler angles are degrees applied Z, then X, then Y.
class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Transform* parent() const { return parent_; }
    // This transform as a rect, or null: a transform keeps its kind for life, and this is cheaper
    // than a cast on the paths the UI walks every frame.
    virtual RectTransform* AsRect() { return nullptr; }
    virtual const RectTransform* AsRect() const { return nullptr; }
    // Keeps the world pose unless worldPositionStays is false (then the local values stay).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Child by name, or by a path "A/B/C" below this transform.
    Transform* Find(std::string_view path) const;
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localMatrix() const;
    // Kept until the next change of this transform or one above it.
    const glm::mat4& localToWorldMatrix() const;
    const glm::mat4& worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    // Bumped on every change of this transform or an ancestor; lets systems skip unchanged objects.
    std::uint64_t version() const;
    // A system that follows this object (physics) watches it: from then on every change of the
    // transform or an ancestor, and NoteChanged(), put it once on the world's list of changed
    // transforms, which the system takes (World::TakeChanged) instead of looking at every object.
    void Watch() { watched_ = true; }
    // Something on this object that a watcher follows changed (a collider's shape, its destruction).
    void NoteChanged();

    static glm::quat Euler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

protected:
    // Called after every new local position (the UI layout follows rects moved by position).
    virtual void LocalPositionSet() {}

private:
    friend class World;
    friend class GameObject;
    void Detach();
    void Touch();
    void ForgetWorld();
    void NotifyParentChanged();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t version_ = 1;
    // The world matrix and its inverse, worked out at the version noted beside each (0: not yet).
    // Every change to this transform or one above it moves version_, so they stay right until then.
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 worldInverse_{1.0f};
    mutable std::uint64_t worldAt_ = 0;
    mutable std::uint64_t worldInverseAt_ = 0;
    // The world rotation of a child, kept the same way: movers and the physics ask for it every
    // frame, and working it out walks up to the root.
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable std::uint64_t worldRotationAt_ = 0;
    bool watched_ = false;
    bool queued_ = false;  // on the world's list of changed transforms
};

}  // namespace engine
