#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// An on/off control: a click flips isOn, shows or hides the checkmark object and tells the
// listeners. JSON fields: "isOn", "interactable", "checkmark" (object path), "onValueChanged"
// (handler names, called after the flip).
class Toggle : public Component, public PointerHandler {
public:
    bool isOn = true;
    bool interactable = true;
    Ref<GameObject> checkmark;
    std::vector<std::string> onValueChanged;

    void BindFields(FieldBinder& b) override;
    void Start() override { Refresh(); }
    // Sets the state; listeners hear of it only when notify and the state changed.
    void SetIsOn(bool on, bool notify = true);
    void AddListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }

    bool wantsPress() const override { return true; }
    void OnPointerClick(const PointerEvent&) override {
        if (interactable) SetIsOn(!isOn);
    }

private:
    void Refresh();
    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace engine
