/*
 * Keeps a label in step with the diamond balance. Start writes the current total and subscribes to
 * UpdateDiamonds, each event then runs a count on the label's NumberAnimation, and OnDestroy ends
 * the subscription.
 */
#include "ui/DiamondsComponent.h"

#include "app/AppsMan.h"
#include "app/TTEventDispatcher.h"
#include "config/Constant.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "player/PlayerMan.h"
#include "ui/NumberAnimation.h"

namespace scrivel {

void DiamondsComponent::BindFields(engine::FieldBinder& b) { b.Field("lblDiamond", lblDiamond); }

void DiamondsComponent::Start() {
    engine::Text* label = lblDiamond.get();
    // Without a label there is nothing to show, so no listener is added and anim_ stays empty.
    if (!label) return;
    auto* anim = label->gameObject().GetComponent<NumberAnimation>();
    if (!anim) anim = label->gameObject().AddComponent<NumberAnimation>();
    anim->Init("", "");
    anim_ = anim;
    const bool ours = AppsMan::Instance()->currentAppName == AppName::Scrivel;
    label->SetText(std::to_string(ours ? PlayerMan::Instance()->GetDiamonds() : 0));
    TTEventDispatcher::Instance()->AddEventListener(Constant::UpdateDiamonds,
                                                    TTListenerSelector::Bind(this, &DiamondsComponent::OnUpdateDiamonds));
}

void DiamondsComponent::OnDestroy() {
    // The dispatcher may already be gone at teardown. The selector is built from the same object
    // and method as in Start, to name the same listener.
    if (TTEventDispatcher::Exists())
        TTEventDispatcher::Instance()->RemoveEventListener(
            Constant::UpdateDiamonds, TTListenerSelector::Bind(this, &DiamondsComponent::OnUpdateDiamonds));
}

void DiamondsComponent::OnUpdateDiamonds(const TTEvent& e) {
    const auto* update = dynamic_cast<const DiamondsUpdate*>(e.data);
    NumberAnimation* anim = anim_.get();
    if (!update || !anim) return;
    // The event carries the new total and the change, so the start is worked back: a total of 105
    // with a delta of 5 counts from 100 to 105.
    anim->PlayNumAnim(update->diamonds - update->delta, update->diamonds, [] {});
}

}  // namespace scrivel
