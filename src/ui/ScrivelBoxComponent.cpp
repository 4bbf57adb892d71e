/*
 * Builds a grid of chests and reacts to their openings. The key and opened-chest counts live in
 * GameMan and are shared with the chest items: InitWith resets them, a chest takes its key, and
 * the event it dispatches reaches OnUpdateKeyBox, which counts the chest and redraws the marks.
 * When the keys run out, UpdateKey shows either the video offer or the all-completed block. The
 * room is left through Close or AllCompletedClicked, and closed_ lets only the first of them act.
 */
#include "ui/ScrivelBoxComponent.h"

#include "app/TTEventDispatcher.h"
#include "config/Constant.h"
#include "config/GameMan.h"
#include "economy/PopupMan.h"
#include "economy/StoreMan.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/RectTransform.h"
#include "ui/DialogManager.h"
#include "ui/ScrivelBoxItemComponent.h"

namespace scrivel {

ScrivelBoxComponent* ScrivelBoxComponent::CreateAndPop(std::function<void()> callback) {
    auto* dlg = Load<ScrivelBoxComponent>(ViewPath("ChestRoom"));
    if (!dlg) {
        if (callback) callback();  // the flow that waits for the room goes on without it
        return nullptr;
    }
    dlg->InitWith(std::move(callback));
    dlg->Popup();
    return dlg;
}

void ScrivelBoxComponent::BindFields(engine::FieldBinder& b) {
    b.Field("ndContainer", ndContainer);
    b.Field("ndWatchAds", ndWatchAds);
    b.Field("ndAllCompleted", ndAllCompleted);
    b.Field("keyMarks", keyMarks);
}

void ScrivelBoxComponent::InitWith(std::function<void()> callback) {
    closeAction = std::move(callback);
    GameMan& gm = *GameMan::Instance();
    configs = gm.GetBoxRewards();
    gm.boxConfigs = configs;
    // Both counts must be reset before UpdateKey runs below, since it draws the room from them;
    // values left from an earlier visit would show the wrong marks.
    gm.unlockBoxCount = 0;
    gm.currentKeyCount = KEY_COUNT;
    if (ndWatchAds) ndWatchAds->SetActive(false);
    ShowTableView();
    UpdateKey();
}

void ScrivelBoxComponent::ShowTableView() {
    if (!ndContainer) return;
    for (int c = 0; c < COL_COUNT; ++c) {
        for (int r = 0; r < ROW_COUNT; ++r) {
            engine::GameObject* go = engine::Prefab::Instantiate(ViewPath("Box"), &ndContainer->transform());
            if (!go) return;  // the reader logged why; the room shows what it has
            auto* item = go->GetComponent<ScrivelBoxItemComponent>();
            // The index runs through one column before the next: column 1, row 2 gives 3 * 1 + 2 =
            // 5, named Box6. COL_COUNT must not fall below ROW_COUNT, or indexes would repeat.
            const int i = COL_COUNT * c + r;
            go->SetName("Box" + std::to_string(i + 1));
            if (item) item->InitWith(BoxConfig{}, i);
            // Subtracting 1 centres three cells on the container: columns at -150, 0 and 150, rows
            // at -175, 0 and 175. Other counts need another offset.
            const glm::vec3 pos{(static_cast<float>(c) - 1.0f) * COL_PITCH,
                                (static_cast<float>(r) - 1.0f) * ROW_PITCH, 0.0f};
            if (auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform()))
                rt->SetAnchoredPosition({pos.x, pos.y});
            else
                go->transform().SetLocalPosition(pos);
            go->transform().SetLocalScale(glm::vec3(1.0f));
            cells.emplace_back(go);
        }
    }
}

void ScrivelBoxComponent::UpdateKey() {
    const GameMan& gm = *GameMan::Instance();
    for (std::size_t i = 0; i < keyMarks.size(); ++i)
        if (keyMarks[i]) keyMarks[i]->SetActive(static_cast<int>(i) < gm.currentKeyCount);
    if (ndWatchAds) ndWatchAds->SetActive(false);
    if (ndAllCompleted) ndAllCompleted->SetActive(false);
    if (gm.currentKeyCount > 0) return;
    // Keys run out after 3, 6 and 9 chests. At 3 and 6 the video offer appears; at 9 it would buy
    // keys with nothing to open, so the completed block appears instead.
    const bool allOpen = gm.unlockBoxCount >= COL_COUNT * ROW_COUNT;
    if (allOpen) {
        if (ndAllCompleted) ndAllCompleted->SetActive(true);
    } else if (ndWatchAds) {
        ndWatchAds->SetActive(true);
    }
}

void ScrivelBoxComponent::OnUpdateKeyBox(const TTEvent&) {
    GameMan::Instance()->unlockBoxCount += 1;
    UpdateKey();
}

void ScrivelBoxComponent::Start() {
    TTEventDispatcher::Instance()->AddEventListener(
        Constant::OpenKeyBox, TTListenerSelector::Bind(this, &ScrivelBoxComponent::OnUpdateKeyBox));
}

void ScrivelBoxComponent::OnDestroy() {
    // Drops the binding made in Start, which names this component as its target and must not
    // outlive it.
    if (TTEventDispatcher::Exists()) TTEventDispatcher::Instance()->RemoveAllEventListenersWithTarget(this);
    DialogComponent::OnDestroy();
}

void ScrivelBoxComponent::WatchAdsClicked() {
    PlayButton();
    const engine::Ref<ScrivelBoxComponent> self(this);
    StoreMan::Instance()->CheckAndShowRewardVideo("get_new_key", [self](bool watched) {
        // The answer can come after the room has gone; the key count is then left alone.
        if (!watched || !self) return;
        GameMan::Instance()->currentKeyCount = KEY_COUNT;
        self->UpdateKey();
    });
}

void ScrivelBoxComponent::CloseClicked() {
    PlayButton();
    Close();
}

void ScrivelBoxComponent::AllCompletedClicked() {
    PlayButton();
    if (closed_) return;
    closed_ = true;
    DialogManager::Instance()->Close(&gameObject());
    // The room is closed before the video offer, so the action travels in the lambda. It runs
    // whatever the offer's result, which keeps the waiting flow moving.
    auto action = std::move(closeAction);
    closeAction = nullptr;
    PopupMan::Instance()->CheckWatchAdsOpenBox([action](bool) {
        if (action) action();
    });
}

void ScrivelBoxComponent::Close() {
    if (closed_) return;
    // Set before the manager and the action are called, so a Close that comes back from either
    // returns at once.
    closed_ = true;
    DialogManager::Instance()->Close(&gameObject());
    if (auto action = std::move(closeAction)) {
        closeAction = nullptr;
        action();
    }
}

}  // namespace scrivel
