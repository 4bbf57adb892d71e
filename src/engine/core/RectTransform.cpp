#include "engine/core/RectTransform.h"

namespace engine {

glm::vec4 RectTransform::ComputeRect(const glm::vec2& parentSize, const glm::vec2& parentPivot) const {
    // Parent rect spans [-pivot*size, (1-pivot)*size] around the parent's pivot.
    const glm::vec2 parentMin = -parentPivot * parentSize;
    const glm::vec2 aMin = parentMin + anchorMin * parentSize;
    const glm::vec2 aMax = parentMin + anchorMax * parentSize;
    const glm::vec2 size = (aMax - aMin) + sizeDelta;
    const glm::vec2 anchorRef = aMin + (aMax - aMin) * pivot;
    const glm::vec2 pivotPos = anchorRef + anchoredPosition;
    const glm::vec2 bottomLeft = pivotPos - pivot * size;
    return {bottomLeft.x, bottomLeft.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    // With equal anchors on that axis the size delta is the size.
    if (horizontal)
        sizeDelta.x = size;
    else
        sizeDelta.y = size;
}

}  // namespace engine
