/*
 * Runs a looping steering demonstration: the control turns in one direction for three seconds,
 * then in the other, with matching arrows and tip. Start fits the trails to the screen and makes
 * the first ShowGuide call, which then schedules itself through a sequence. ShowGuide flips
 * leftRotation, and Update reads that flag for the direction of the turn. OnDestroy has to stop
 * the pending sequence.
 */
#include "ui/HelpComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Text.h"
#include "util/Utils.h"

namespace scrivel {

HelpComponent* HelpComponent::CreateAndPop() {
    auto* dlg = Load<HelpComponent>(ViewPath("HelpView"));
    if (dlg) dlg->Popup();
    return dlg;
}

void HelpComponent::BindFields(engine::FieldBinder& b) {
    b.Field("ndControl", ndControl);
    b.Field("ndLeftUp", ndLeftUp);
    b.Field("ndLeftDown", ndLeftDown);
    b.Field("ndRightUp", ndRightUp);
    b.Field("ndRightDown", ndRightDown);
    b.Field("lblTips", lblTips);
    b.Field("redTail", redTail);
    b.Field("blueTail", blueTail);
}

void HelpComponent::Start() {
    if (Utils::IsNotchScreen()) {
        const glm::vec2 screen = Utils::GetScreenSize();
        const float ratio = screen.y / screen.x;
        // How much taller the screen is than 16:9. At 1080 x 2160 the ratio is 2, k is 1.125, and
        // a trail 0.9 wide becomes 0.8.
        const double k = static_cast<double>(ratio) / (16.0 / 9.0);
        for (engine::TrailRenderer* t : {redTail.get(), blueTail.get()}) {
            if (!t) continue;
            t->startWidth = static_cast<float>(t->startWidth / k);
            t->endWidth = static_cast<float>(t->endWidth / k);
        }
    }
    ShowGuide();
}

void HelpComponent::ShowGuide() {
    // The old value picks the arrows and the tip, the flipped one the rotation. On the first call
    // wasLeft is false, so the left-down and right-up arrows appear with "left_help" while
    // leftRotation becomes true.
    const bool wasLeft = leftRotation;
    leftRotation = !leftRotation;
    const auto show = [](const engine::Ref<engine::GameObject>& r, bool on) {
        if (r) r->SetActive(on);
    };
    show(ndLeftUp, wasLeft);
    show(ndRightDown, wasLeft);
    show(ndLeftDown, !wasLeft);
    show(ndRightUp, !wasLeft);
    if (lblTips) {
        const auto term = engine::Engine::Get().localization().FindTerm(wasLeft ? "right_help" : "left_help");
        lblTips->SetText(term.value_or(""));
    }
    sequence = engine::Tweens::NewSequence(this);
    sequence->AppendInterval(3.0f);
    sequence->AppendCallback([this] { ShowGuide(); });
}

void HelpComponent::Update() {
    if (!ndControl) return;
    // 200 degrees a second whatever the frame rate: a frame of 0.02 s turns the control by 4
    // degrees.
    const float deg = engine::Time::deltaTime() * 200.0f * (leftRotation ? 1.0f : -1.0f);
    ndControl->transform().Rotate({0.0f, 0.0f, deg});
}

void HelpComponent::OnDestroy() {
    // The callback holds a bare `this`, so it must not fire once the component is gone.
    if (sequence) sequence->Kill();
    DialogComponent::OnDestroy();
}

void HelpComponent::CloseClicked() {
    PlayButton();
    Close();
}

}  // namespace scrivel
