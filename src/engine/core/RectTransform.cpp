/*
 * Keeps a UI rectangle's layout fields and records what a later layout pass must revisit. Setters
 * that see a changed value store it and go through MarkLayout, which flags this rect and the chain
 * of rects above it, while ComputeRect turns the stored fields into a rectangle without touching
 * the marks.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void RectTransform::MarkLayout(std::uint8_t marks) {
    marks_ |= marks;
    for (Transform* p = parent(); p; p = p->parent()) {
        auto* rp = dynamic_cast<RectTransform*>(p);
        if (!rp) break;
        // An ancestor already carrying Below had its own ancestors marked earlier, so the climb
        // can stop. This holds only if a pass clears Below consistently along a branch.
        if (rp->marks_ & Below) return;  // already on its way to a pass
        rp->marks_ |= Below;
    }
    gameObject().world().NoteLayoutMark();
}

void RectTransform::LocalPositionSet() {
    // Writes made through SetLaidPosition arrive with laying_ set and leave no mark; otherwise
    // each pass would schedule another.
    if (!laying_) MarkLayout(MovedByPosition);
}

void RectTransform::SetLaidPosition(const glm::vec3& p) {
    laying_ = true;
    SetLocalPosition(p);
    laying_ = false;
}

void RectTransform::SetAnchorMin(const glm::vec2& v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    MarkLayout(Resized);
}

void RectTransform::SetAnchorMax(const glm::vec2& v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    MarkLayout(Resized);
}

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void RectTransform::SetPivot(const glm::vec2& v) {
    if (v == pivot_) return;
    pivot_ = v;
    MarkLayout(Resized);
}

void RectTransform::SetAnchoredPosition(const glm::vec2& v) {
    if (v == anchoredPosition_) return;
    anchoredPosition_ = v;
    MarkLayout(MovedByAnchor);
}

void RectTransform::SetSizeDelta(const glm::vec2& v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    MarkLayout(Resized);
}

glm::vec4 RectTransform::ComputeRect(const glm::vec2& parentSize, const glm::vec2& parentPivot) const {
    // Parent rect spans [-pivot*size, (1-pivot)*size] around the parent's pivot.
    const glm::vec2 parentMin = -parentPivot * parentSize;
    const glm::vec2 aMin = parentMin + anchorMin_ * parentSize;
    const glm::vec2 aMax = parentMin + anchorMax_ * parentSize;
    const glm::vec2 size = (aMax - aMin) + sizeDelta_;
    // The pivot also picks the reference point within the anchor span. Parent size 200x100 with
    // pivot 0.5, anchors 0 to 1, sizeDelta (-20,-10), own pivot 0.5 and no offset gives {-90, -45,
    // 180, 90}.
    const glm::vec2 anchorRef = aMin + (aMax - aMin) * pivot_;
    const glm::vec2 pivotPos = anchorRef + anchoredPosition_;
    const glm::vec2 bottomLeft = pivotPos - pivot_ * size;
    return {bottomLeft.x, bottomLeft.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    // With equal anchors on that axis the size delta is the size.
    glm::vec2 d = sizeDelta_;
    (horizontal ? d.x : d.y) = size;
    SetSizeDelta(d);
}

}  // namespace engine
