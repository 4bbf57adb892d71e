#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// A pressable control: the images under it shrink a little while pressed, and a release over it
// is a click. JSON fields: "interactable", "onClick" (list of "Component.Method" handler names),
// "pressedScale" (0.92), "disabledTint".
class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    std::vector<std::string> onClick;
    float pressedScale = 0.92f;
    Color disabledTint{0.62f, 0.62f, 0.62f, 1.0f};

    void BindFields(FieldBinder& b) override;

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Runs the click as a release over the button would (nothing when not interactable).
    void Click();
    bool pressed() const { return pressed_; }

    bool wantsPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&, bool inside) override;
    void OnPointerClick(const PointerEvent&) override { Click(); }
    void OnDisable() override { pressed_ = false; }

private:
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace engine
