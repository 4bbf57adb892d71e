#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Transform.h"

namespace engine {

// A transform for UI: the rectangle is placed inside the parent's rectangle by anchors (0..1 of the
// parent), a pivot (0..1 of itself), an anchored position (pixels from the anchor reference point to
// the pivot) and a size delta (pixels added to the anchor span). The UI layer computes the rect.
class RectTransform : public Transform {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle in the parent's rect space given the parent's size: {x, y, width, height},
    // x/y of the bottom-left corner relative to the parent's pivot.
    glm::vec4 ComputeRect(const glm::vec2& parentSize, const glm::vec2& parentPivot) const;
    void SetSizeWithCurrentAnchors(bool horizontal, float size);
};

}  // namespace engine
