/*
 * Arranges objects in a tree where each node stores its position, rotation and scale relative to
 * its parent. Setters change the local values and call Touch, which raises version_ on the node
 * and everything below it. World matrices and rotations are worked out when read and cached with
 * the version they belong to, so a differing version means a rebuild. World setters convert into
 * the parent's space and use the local setters. Nodes without a parent are ordered by the World.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Brings an angle into the range from 0 up to 360: -90 becomes 270. Values from 359.9995 become 0,
// so rounding noise around zero does not read as a full turn.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 359.9995f) r = 0.0f;
    return r;
}

}  // namespace

Transform::~Transform() = default;

glm::quat Transform::Euler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // Applied to a vector, this turns about z first, then x, then y. ToEuler takes the matrix
    // apart on the same order, so the two must change together.
    return glm::normalize(qy * qx * qz);
}

// Undoes Euler, though not always with the same numbers: x is found within 90 degrees of zero, so
// (100, 0, 0) comes back as the equal rotation (80, 180, 180).
glm::vec3 Transform::ToEuler(const glm::quat& q) {
    // M = Ry * Rx * Rz; glm matrices are m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the element slightly past 1, where asin would give NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x at 90 or -90 degrees, y and z turn about the same axis and cannot be told apart,
        // so z is set to 0 and y takes the whole turn: (90, 50, 20) comes back as (90, 30, 0).
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return gameObject().world().RootSiblingIndex(&gameObject());
    const auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        gameObject().world().SetRootSiblingIndex(&gameObject(), index);
        return;
    }
    auto& c = parent_->children_;
    c.erase(std::find(c.begin(), c.end(), this));
    // The index counts places after the node has been taken out: moving A to 1 in A, B, C gives B,
    // A, C. An index equal to the size puts it last.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Larger than a real child count, so under a parent the clamp turns it into the last place.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Each part of a path such as "Body/Arm" is matched exactly against direct children, and the first
// of several equal names wins. An empty path gives this node itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A node counts as a child of itself, which SetParent relies on to refuse a node as its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    glm::vec3 wp{}, ws{};
    glm::quat wr{};
    // The world values must be read before Detach, while the old parent still defines them.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    GameObject& go = gameObject();
    const bool wasRoot = parent_ == nullptr;
    Detach();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (wasRoot) go.world().RemoveRoot(&go);
    } else {
        go.world().AddRoot(&go);
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // lossyScale multiplies axis by axis, so dividing gives the local scale back: world 2
        // under a parent of 4 becomes 0.5. Under a parent scale near zero the world value is kept
        // instead of dividing.
        auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-8f ? a / b : a; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    // Needed even after SetPosition and SetRotation, because localScale_ was written directly, and
    // without worldPositionStays nothing has marked the branch as changed yet.
    Touch();
    go.RefreshActiveInHierarchy();
    // Comes last, so components are told once the links, local values and active state have been
    // updated.
    NotifyParentChanged();
}

void Transform::NotifyParentChanged() {
    for (auto& c : gameObject().components_) c->OnTransformParentChanged();
    for (Transform* ch : children_) ch->NotifyParentChanged();
}

void Transform::Detach() {
    if (!parent_) return;
    // The parent and its other children stay where they are: only this branch is touched (by the
    // caller), or a whole level would be followed again each time one of its pieces goes.
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    parent_ = nullptr;
    ForgetWorld();
}

// Resets the cache stamps through the branch, so that world values worked out under the old parent
// are not taken for current ones. It leaves version_ alone and queues no change.
void Transform::ForgetWorld() {
    worldAt_ = worldInverseAt_ = worldRotationAt_ = 0;
    for (Transform* c : children_) c->ForgetWorld();
}

// Visits the whole branch because every descendant's world values depend on this node. That lets
// the cached getters compare just their own version without asking their ancestors.
void Transform::Touch() {
    ++version_;
    if (watched_) NoteChanged();
    for (Transform* c : children_) c->Touch();
}

void Transform::NoteChanged() {
    // queued_ keeps a node from entering the World's queue again while it is still marked as
    // waiting.
    if (!watched_ || queued_) return;
    queued_ = true;
    gameObject().world().QueueChanged(this);
}

std::uint64_t Transform::version() const {
    std::uint64_t v = version_;
    return v;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Touch();
    LocalPositionSet();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalized on each write, so many small rotations in a row do not build up an error in
    // length.
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Touch();
}
glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    SetLocalRotation(Euler(d));
}

glm::mat4 Transform::localMatrix() const {
    // Multiplied in this order, a point is scaled first, then rotated, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (worldAt_ != version_) {
        world_ = parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
        worldAt_ = version_;
    }
    return world_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    if (worldInverseAt_ != version_) {
        worldInverse_ = glm::inverse(localToWorldMatrix());
        worldInverseAt_ = version_;
    }
    return worldInverse_;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (worldRotationAt_ != version_) {
        // Built from rotations alone rather than taken out of the world matrix, where scale would
        // distort it.
        worldRotation_ = parent_->rotation() * localRotation_;
        worldRotationAt_ = version_;
    }
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
    SetRotation(Euler(d));
}

// Ignores rotation between the levels, so it is only approximate for a rotated child under an
// unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    // Directions are only turned, so unlike points they keep their length whatever the scale.
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta follows the node's axes but not its scale: 1 along z moves one world unit even
    // under a parent scaled by 2.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const glm::vec3& e, bool worldSpace) {
    const glm::quat q = Euler(e);
    // Multiplying on the left turns about the world's axes, and on the right, as below, about the
    // node's own.
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    // A target at the node's own position gives no direction to normalize, so the rotation stays
    // as it was.
    if (glm::length(dir) < 1e-6f) return;
    // The left-handed form points the node's +z axis at the target.
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

glm::vec4 RectTransformComputeRect(const glm::vec2&, const glm::vec2&);
}  // namespace engine
