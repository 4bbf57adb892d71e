#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Census.h"
#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// A scroll view: dragging moves `content` inside `viewport` (this object unless set), which
// clips it. JSON fields: "content", "viewport" (object paths), "horizontal" (true),
// "vertical" (false), "inertia" (true), "decelerationRate" (0.135 of the speed left after one
// second), "clamped" (true: content never leaves the viewport's edges).
// Normalised position: 0 shows the content's left (bottom) edge, 1 its right (top) edge.
class ScrollRect : public Component, public PointerHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = false;
    bool inertia = true;
    float decelerationRate = 0.135f;
    bool clamped = true;

    std::vector<std::function<void(const PointerEvent&)>> onBeginDrag;
    std::vector<std::function<void(const PointerEvent&)>> onEndDrag;
    std::vector<std::function<void(glm::vec2)>> onValueChanged;

    void BindFields(FieldBinder& b) override;

    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    glm::vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }
    RectTransform* viewRect() const;

    bool wantsDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void Update() override;
    void OnDisable() override;

private:
    // Content edges minus viewport edges, in the viewport's space: {left, bottom} offsets and the
    // hidden length on each axis.
    void Measure(glm::vec2& offset, glm::vec2& hidden) const;
    void MoveContent(glm::vec2 delta);
    void Notify();
    glm::vec2 velocity_{0.0f};
    bool dragging_ = false;
    Census<ScrollRect> census_{this};
};

}  // namespace engine
