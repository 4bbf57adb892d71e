/*
 * Sets a toggle's state, matches the checkmark to it, then runs the named handlers followed by the
 * listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ClickHandlers.h"

namespace engine {

void Toggle::BindFields(FieldBinder& b) {
    b.Field("isOn", isOn);
    b.Field("interactable", interactable);
    b.Field("checkmark", checkmark);
    b.Field("onValueChanged", onValueChanged);
}

void Toggle::Refresh() {
    if (checkmark) checkmark->SetActive(isOn);
}

void Toggle::SetIsOn(bool on, bool notify) {
    const bool changed = on != isOn;
    isOn = on;
    Refresh();
    if (!changed || !notify) return;
    // A handler may change the lists or destroy this object: the loops run on copies, and self is
    // tested before each call.
    const auto names = onValueChanged;
    const auto fns = listeners_;
    Ref<GameObject> self(&gameObject());
    for (const auto& n : names)
        if (self) ClickHandlers::Invoke(n, *self);
    for (const auto& f : fns)
        if (self) f(on);
}

}  // namespace engine
