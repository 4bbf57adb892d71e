/*
 * Turns the pencil's contacts into game events by the other object's tag and passes them to the
 * current ScrivelGameView, which holds the run's state. Begin handles one-off effects, stay the
 * lasting wear, and end the finish blocks and the count of walls touched. Without a view, or once
 * the other object is gone, a contact does nothing.
 */
#include "run/Pencil.h"

#include "engine/core/Contact.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "platform/AudioPlayer.h"
#include "player/PlayerMan.h"
#include "run/MultiReward.h"
#include "run/ScrivelGameView.h"

namespace scrivel {

void Pencil::OnContactBegin(const engine::Contact& c) {
    ScrivelGameView* view = ScrivelGameView::instance;
    engine::GameObject* other = c.other.get();
    if (!view || !other) return;
    AudioPlayer* audio = AudioPlayer::Instance();
    if (other->CompareTag("PencilS")) {
        // Measured before the piece is destroyed: its width along x is the height the pencil
        // gains, or 0 if it has no bounds.
        const auto b = engine::MeshRenderer::HierarchyBounds(*other);
        view->AddPencilBodyHeight(b ? b->size.x : 0.0f);
        other->world().Destroy(other);
        audio->PlayEffectByKey("DashUp02");
        audio->Vibrate("light");
    } else if (other->CompareTag("Success")) {
        // The reward is asked for only while the run is in Start, so touching the finish in a
        // later state just vibrates.
        if (view->gameStep == GameStep::Start) view->OnGetFinalReward();
        audio->VibrateLong();
    } else if (other->CompareTag("Danger")) {
        audio->PlayEffectByKey("DashDown");
        audio->Vibrate("light");
    } else if (other->CompareTag("Obstacle")) {
        view->SwitchLose();
        audio->VibrateLong();
    } else if (other->CompareTag("Gold")) {
        view->OnCollectGold(*other);
        audio->Vibrate("light");
    } else if (other->CompareTag("Multi")) {
        if (auto* m = other->GetComponent<MultiReward>()) {
            view->rewardMulti = m->multiIndex;
            // The last argument grows with the multiplier: block 3 gives 1.3.
            audio->PlayEffectByKey("DashUp02", false, 1.0f + 0.1f * static_cast<float>(m->multiIndex));
        }
        audio->Vibrate("light");
    } else if (other->CompareTag("Wall")) {
        view->triggerRoadCount += 1;
    }
}

void Pencil::OnContactStay(const engine::Contact& c) {
    ScrivelGameView* view = ScrivelGameView::instance;
    engine::GameObject* other = c.other.get();
    if (!view || !other) return;
    // Earlier tags of the table take the contact first; only "Danger" acts while it lasts.
    if (other->CompareTag("Danger")) view->TriggerDanger();
}

void Pencil::OnContactEnd(const engine::Contact& c) {
    ScrivelGameView* view = ScrivelGameView::instance;
    engine::GameObject* other = c.other.get();
    if (!view || !other) return;
    if (other->CompareTag("Multi")) {
        // The run's last block depends on the reward upgrade: with 2 upgrades it is block 12, and
        // leaving it shows the success view.
        if (auto* m = other->GetComponent<MultiReward>())
            if (m->multiIndex == PlayerMan::Instance()->GetUpgradeCount(UpgradeType::RewardCount) + 10)
                view->ShowSuccessView();
    } else if (other->CompareTag("Wall")) {
        // Pairs with the increment at contact begin; the check keeps the count from going below
        // zero.
        if (view->triggerRoadCount > 0) view->triggerRoadCount -= 1;
    }
}

}  // namespace scrivel
