#pragma once
#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/core/Transform.h"

namespace engine {

// A transform for UI: the rectangle is placed inside the parent's rectangle by anchors (0..1 of the
// parent), a pivot (0..1 of itself), an anchored position (pixels from the anchor reference point to
// the pivot) and a size delta (pixels added to the anchor span). The UI layer computes the rect.
//
// The rect fields change through setters so that layout only revisits what changed: each setter
// (and a new local position, a new parent) leaves a mark on the rect and a "below" mark on every
// rect above it; a layout pass walks marked branches only and clears them.
class RectTransform : public Transform {
public:
    RectTransform* AsRect() override { return this; }
    const RectTransform* AsRect() const override { return this; }
    const glm::vec2& anchorMin() const { return anchorMin_; }
    const glm::vec2& anchorMax() const { return anchorMax_; }
    const glm::vec2& pivot() const { return pivot_; }
    const glm::vec2& anchoredPosition() const { return anchoredPosition_; }
    const glm::vec2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(const glm::vec2& v);
    void SetAnchorMax(const glm::vec2& v);
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    void SetPivot(const glm::vec2& v);
    void SetAnchoredPosition(const glm::vec2& v);
    void SetSizeDelta(const glm::vec2& v);

    // The rectangle in the parent's rect space given the parent's size: {x, y, width, height},
    // x/y of the bottom-left corner relative to the parent's pivot.
    glm::vec4 ComputeRect(const glm::vec2& parentSize, const glm::vec2& parentPivot) const;
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

    // What a layout pass has to look at. Moved*: the position was set one way or the other since the
    // last pass; Resized: the rect itself (so every rect below it) may have changed; Below: some rect
    // further down carries a mark.
    enum LayoutMark : std::uint8_t { MovedByPosition = 1, MovedByAnchor = 2, Resized = 4, Below = 8 };
    std::uint8_t layoutMarks() const { return marks_; }
    // Leaves marks here and "Below" on the rects above (stops at the first that has it already).
    void MarkLayout(std::uint8_t marks);

    void OnTransformParentChanged() override { MarkLayout(Resized); }

protected:
    void LocalPositionSet() override;

private:
    friend class UiSystem;
    // Layout writes its results without marking what it just laid out.
    void SetLaidPosition(const glm::vec3& p);

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0.0f, 0.0f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    std::uint8_t marks_ = Resized;
    bool laying_ = false;
    // Set by the first layout pass that saw this rect; laidLocal_ is the position that pass left.
    bool laidOut_ = false;
    glm::vec2 laidLocal_{0.0f};
};

}  // namespace engine
