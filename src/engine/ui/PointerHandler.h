#pragma once
#include <glm/vec2.hpp>

namespace engine {

// What a UI handler hears about one finger. Positions are screen (canvas) pixels.
struct PointerEvent {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};
};

// Mixed into UI components that react to fingers. The UI looks for the nearest such component
// on the touched object or its parents: one that wantsPress() gets down / up / click, one that
// wantsDrag() gets the drag once the finger has moved past the drag threshold (the press is then
// cancelled: no click).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool wantsPress() const { return false; }
    virtual bool wantsDrag() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    // inside: the finger is still over the pressed object (false also when the press was cancelled)
    virtual void OnPointerUp(const PointerEvent&, bool /*inside*/) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace engine
