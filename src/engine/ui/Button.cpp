/*
 * Tracks the pressed state of a button and runs its clicks: first the handlers named in onClick,
 * then the listeners added from code.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ClickHandlers.h"

namespace engine {

void Button::BindFields(FieldBinder& b) {
    b.Field("interactable", interactable);
    b.Field("onClick", onClick);
    b.Field("pressedScale", pressedScale);
    b.Field("disabledTint", disabledTint);
}

void Button::OnPointerDown(const PointerEvent&) {
    pressed_ = interactable;
}

void Button::OnPointerUp(const PointerEvent&, bool) {
    pressed_ = false;
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // Copies: a handler may close the dialog this button lives on.
    const auto names = onClick;
    const auto fns = listeners_;
    // Tested before each call, so once a handler has removed the button's object the remaining
    // handlers are skipped.
    Ref<GameObject> self(&gameObject());
    for (const auto& n : names) {
        if (!self) return;
        ClickHandlers::Invoke(n, *self);
    }
    for (const auto& f : fns) {
        if (!self) return;
        f();
    }
}

}  // namespace engine
