/*
 * Builds a short message from a prefab, places it on the canvas, animates it and destroys it. The
 * CreateAndPop variants share Make and differ in the view they load or the animation they start;
 * both animations call Attach first and finish in OnAnimEnd. The object then removes itself, so a
 * returned pointer must not be used beyond the message's display time.
 */
#include "ui/TipsComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Text.h"
#include "ui/DialogComponent.h"

namespace scrivel {

TipsComponent* TipsComponent::Make(const std::string& view, const std::string& tips) {
    engine::GameObject* go = engine::Prefab::Instantiate(DialogComponent::ViewPath(view));
    if (!go) return nullptr;
    auto* t = go->GetComponent<TipsComponent>();
    if (!t) {
        engine::Log::Error("TipsComponent: the view " + view + " has no TipsComponent");
        // The instance already exists in the world, and with no component on it nothing would ever
        // remove it.
        engine::Engine::Get().world().Destroy(go);
        return nullptr;
    }
    if (t->lbTips) t->lbTips->SetText(tips);
    return t;
}

TipsComponent* TipsComponent::CreateAndPop(const std::string& tips) {
    TipsComponent* t = Make("TipsView", tips);
    if (t) t->Popup();
    return t;
}

TipsComponent* TipsComponent::CreateAndPopBounce(const std::string& tips) {
    TipsComponent* t = Make("TipsView", tips);
    if (t) t->PopupBounce();
    return t;
}

TipsComponent* TipsComponent::CreateAndPopNoPlace(const std::string& tips) {
    TipsComponent* t = Make("TipsViewNoPlace", tips);
    if (t) t->Popup();
    return t;
}

void TipsComponent::BindFields(engine::FieldBinder& b) {
    b.Field("lbTips", lbTips);
    // Lets the prefab replace the default of 1.6 seconds.
    b.Field("showSeconds", showSeconds);
}

void TipsComponent::Attach() {
    engine::GameObject* canvas = engine::Engine::Get().world().Find("Canvas");
    // Without a canvas the message stays under its present parent, but the animation and the
    // removal still run.
    if (canvas) gameObject().transform().SetParent(&canvas->transform(), false);
    gameObject().transform().SetLocalScale(glm::vec3(1.0f));
    // The canvas is the screen: its centre is the middle of the screen.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&gameObject().transform())) rt->SetAnchoredPosition({0, 0});
    gameObject().transform().SetAsLastSibling();
}

void TipsComponent::Popup() {
    Attach();
    engine::Transform& t = gameObject().transform();
    auto seq = engine::Tweens::NewSequence(this);
    seq->AppendInterval(showSeconds);
    // The end point is worked out now, from the centred position Attach has just set. With the
    // default wait, the message stands for 1.6 seconds, rises 80 units in 0.35 and is gone after
    // 1.95.
    seq->Append(engine::Tweens::MoveLocal(t, t.localPosition() + glm::vec3(0, 80, 0), 0.35f));
    seq->AppendCallback([this] { OnAnimEnd(); });
}

void TipsComponent::PopupBounce() {
    Attach();
    engine::Transform& t = gameObject().transform();
    // Must follow Attach, which resets the scale to 1. OutBack grows past 1 and settles back on
    // it, which gives the bounce.
    t.SetLocalScale(glm::vec3(0.6f));
    auto seq = engine::Tweens::NewSequence(this);
    auto grow = engine::Tweens::Scale(t, 1.0f, 0.25f);
    grow->SetEase(engine::Ease::OutBack);
    seq->Append(grow);
    seq->AppendInterval(showSeconds);
    seq->AppendCallback([this] { OnAnimEnd(); });
}

void TipsComponent::OnAnimEnd() { engine::Engine::Get().world().Destroy(&gameObject()); }

}  // namespace scrivel
