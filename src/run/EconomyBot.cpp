/*
 * Plays the economy's screens through injected input, one small decision per frame. Update first
 * finishes a swipe in progress; otherwise it hands over to the start screen when no dialog is
 * open, or to the handler of the topmost dialog. The handlers keep their place in stage_, which
 * goes back to 0 when another dialog comes on top, and they share sincePress_ to space out presses
 * and wait for results. What must outlast a dialog's stage, such as the wheel already spun again,
 * is remembered by object id.
 */
#include "run/EconomyBot.h"

#include <algorithm>
#include <iostream>

#include "config/ConfigMan.h"
#include "config/GameMan.h"
#include "economy/StoreMan.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "player/PlayerMan.h"
#include "run/ScrivelGameView.h"
#include "ui/DialogManager.h"
#include "ui/PageView.h"
#include "ui/ScrivelBoxItemComponent.h"
#include "ui/ScrivelDailyBonusComponent.h"
#include "ui/ScrivelSkinPageComponent.h"
#include "ui/ScrivelStoreComponent.h"
#include "ui/ScrivelWheelComponent.h"
#include "ui/UpgradeItem.h"

namespace scrivel {
namespace {

// The path of `go` from its root ("Canvas/Upgrade/Item1/UpgradeItem").
std::string PathOf(const engine::GameObject& go) {
    std::string path = go.name();
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// An object that can't be found counts as inactive, so callers can ask about buttons that may not
// exist.
bool Active(const std::string& path) {
    engine::GameObject* go = engine::Engine::Get().world().Find(path);
    return go && go->activeInHierarchy();
}

// Asks PlayerMan about every skin of the page on each call and caches nothing, so the count
// follows what the player owns now.
int LockedSkins(const ScrivelSkinPageComponent& page) {
    int n = 0;
    for (const SkinConfig& s : page.skinConfigs) n += !PlayerMan::Instance()->HasSkin(s.id);
    return n;
}

}  // namespace

// Without autoplay.enabled this returns before Instance() is touched. With it, spending is on
// unless autoplay.economy turns it off.
void EconomyBot::StartIfAsked() {
    const engine::Settings& s = engine::Engine::Get().settings();
    if (!s.GetBool("autoplay.enabled", false)) return;
    Instance()->spend_ = s.GetBool("autoplay.economy", true);
}

// Writes to both the log and standard output; std::endl flushes, so the line is out even if the
// process ends soon after.
void EconomyBot::Say(const std::string& line) {
    engine::Log::Info("autoplay economy: " + line);
    std::cout << "autoplay economy: " << line << std::endl;
}

// The timer restarts before the press is tried, so a press that fails is spaced like one that
// worked. An empty `why` presses without a log line. The handlers ignore the result and rely on
// stage_ or on the dialog's own state.
bool EconomyBot::Press(const std::string& path, const std::string& why) {
    sincePress_ = 0.0f;
    if (!why.empty()) Say(why);
    engine::Input* in = engine::Input::Current();
    return in && in->PressButton(path);
}

// Puts the finger down and leaves the rest to Update. Going from x 800 to 300 gives eight steps of
// -62.5.
void EconomyBot::Swipe(float fromX, float toX) {
    engine::Input* in = engine::Input::Current();
    if (!in) return;
    const float y = engine::UiSystem::CanvasSize().y * 0.5f;
    swipeLeft_ = 8;
    swipeX_ = fromX;
    swipeStep_ = (toX - fromX) / static_cast<float>(swipeLeft_);
    in->InjectDown(0, {swipeX_, y});
    sincePress_ = 0.0f;
}

// The number of upgrades bought is also the index of the next price: with prices {100, 200, 300}
// and one bought, the next costs 200; with three bought the type is at its end and is skipped.
int EconomyBot::CheapestUpgradeCost() {
    int cheapest = 0;
    for (UpgradeType t : {UpgradeType::PencilAdd, UpgradeType::PencilConsume, UpgradeType::RewardCount}) {
        const std::vector<int>* costs = ConfigMan::Instance()->GetUpgradeCosts(t);
        const int n = PlayerMan::Instance()->GetUpgradeCount(t);
        if (!costs || n < 0 || n >= static_cast<int>(costs->size())) continue;
        const int c = (*costs)[static_cast<std::size_t>(n)];
        // 0 stands for "no price found yet" here, so the first price is taken whatever its size.
        if (cheapest == 0 || c < cheapest) cheapest = c;
    }
    return cheapest;
}

void EconomyBot::Update() {
    const float dt = engine::Time::deltaTime();
    sincePress_ += dt;
    // A swipe comes before everything else, so no button is pressed while its finger is down.
    if (swipeLeft_ > 0) {
        engine::Input* in = engine::Input::Current();
        const float y = engine::UiSystem::CanvasSize().y * 0.5f;
        swipeX_ += swipeStep_;
        // Counting down from 8, the first seven frames move the finger and the eighth lifts it at
        // the end point of the swipe.
        if (in) (--swipeLeft_ > 0 ? in->InjectMove(0, {swipeX_, y}) : in->InjectUp(0, {swipeX_, y}));
        return;
    }
    const auto open =
        DialogManager::Exists() ? DialogManager::Instance()->Dialogs() : std::vector<engine::GameObject*>{};
    if (open.empty()) {
        // Forgetting the dialog makes the same object count as new when it opens again, with its
        // stage back at 0.
        dialog_.reset();
        OnStartScreen();
        return;
    }
    engine::GameObject* top = open.back();
    if (dialog_.get() != top) {
        dialog_ = top;
        dialogFor_ = 0.0f;
        stage_ = 0;
    }
    dialogFor_ += dt;
    // Like a player: the dialog settles first, presses are spaced, a video's answer is awaited.
    if (dialogFor_ < 0.5f || sincePress_ < 0.6f) return;
    if (StoreMan::Exists() && StoreMan::Instance()->watchAdsAction) return;
    const std::string name = top->name();
    // With spending off, the known views are closed through their own buttons, and the press is
    // repeated at the usual spacing while the view stays on top. Other dialogs are left alone.
    if (!spend_) {
        const std::string at = "Canvas/" + name + "/Panel/";
        if (name == "DailyRewardView" || name == "ChestRoom" || name == "WheelView")
            Press(at + "Close", "closes " + name + " (economy off)");
        else if (name == "SkinView")
            Press(at + "Back", "closes SkinView (economy off)");
        return;
    }
    if (name == "DailyRewardView")
        HandleDaily();
    else if (name == "ChestRoom")
        HandleChests();
    else if (name == "WheelView")
        HandleWheel();
    else if (auto* store = top->GetComponent<ScrivelStoreComponent>())
        HandleStore(*store);
}

void EconomyBot::OnStartScreen() {
    ScrivelGameView* view = ScrivelGameView::instance;
    // The start screen is judged once per game view: its id is stored before any decision, so a
    // choice to buy nothing isn't taken again in the next frame.
    if (!view || view->gameStep != GameStep::TapToStart || view->id() == startChecked_) return;
    startChecked_ = view->id();
    if (!spend_) return;
    PlayerMan& pm = *PlayerMan::Instance();
    // The cheapest upgrade the diamonds pay for, from level 6 (where the panel shows).
    if (view->ndUpgrade && view->ndUpgrade->activeInHierarchy()) {
        UpgradeItem* best = nullptr;
        // Items showing another face than the diamond price are passed over; at equal prices the
        // first one found stays.
        for (UpgradeItem* item : view->ndUpgrade->GetComponentsInChildren<UpgradeItem>())
            if (item->face() == UpgradeItem::Face::Diamond &&
                (!best || item->costDiamonds < best->costDiamonds))
                best = item;
        if (best) {
            Press(PathOf(best->gameObject()), "buys upgrade " + UpgradeTypeName(best->upgradeType) +
                                                  " level " +
                                                  std::to_string(pm.GetUpgradeCount(best->upgradeType) + 1) +
                                                  " for " + std::to_string(best->costDiamonds) + " (level " +
                                                  std::to_string(view->config.id) + ")");
            return;  // the store waits for the next level
        }
    }
    // The store is opened only if the next upgrade stays affordable after the skin: with a skin at
    // 500 and an upgrade at 300 it takes 800 diamonds. When all upgrades are at their end the
    // reserve is 0.
    const int cheapest = CheapestUpgradeCost();
    if (pm.GetDiamonds() >= StoreMan::GetRandomCostDiamonds() + cheapest &&
        !GameMan::IsSkinAllUnlocked(ConfigMan::Instance()->skinConfigs) && view->ndSkin) {
        Press(PathOf(*view->ndSkin), "opens the skin store with " + std::to_string(pm.GetDiamonds()) +
                                         " diamonds (cheapest upgrade " + std::to_string(cheapest) + ")");
    }
}

// Stages: 0 nothing done, 1 video toggle pressed, 2 claim pressed, 3 close pressed.
void EconomyBot::HandleDaily() {
    auto* dlg = dialog_->GetComponent<ScrivelDailyBonusComponent>();
    if (!dlg) return;
    const std::string at = "Canvas/DailyRewardView/Panel/";
    if (dlg->claimed || stage_ >= 2) {
        // Three seconds after the last press leave time for the claim to play out. Stage 3 keeps
        // the close button from being pressed twice.
        if (stage_ < 3 && sincePress_ > 3.0f) {
            stage_ = 3;
            Press(at + "Close", "closes the daily bonus");
        }
        return;
    }
    const int day = ScrivelDailyBonusComponent::CycleDay(PlayerMan::Instance()->player.consecutiveLoginDays);
    const bool video = day % 2 == 0;
    // The toggle is pressed at most once; the next pass claims whatever it shows then. On day 4 it
    // should be on, on day 5 off.
    if (stage_ == 0 && dlg->toggle && dlg->toggle->isOn != video) {
        stage_ = 1;
        Press(at + "Double", "");
        return;
    }
    stage_ = 2;
    Press(at + "Claim",
          "claims daily bonus day " + std::to_string(day) + (video ? " for a video" : " plainly"));
}

// Chest i (1 to 9) of the chest room under `at`, or null.
static ScrivelBoxItemComponent* Chest(const std::string& at, int i) {
    engine::GameObject* go = engine::Engine::Get().world().Find(at + "Chests/Box" + std::to_string(i));
    return go ? go->GetComponent<ScrivelBoxItemComponent>() : nullptr;
}

void EconomyBot::HandleChests() {
    const std::string at = "Canvas/ChestRoom/Panel/";
    GameMan& gm = *GameMan::Instance();
    // One chest per pass, the lowest one still shut, so the key count and the opened flags are
    // read afresh before the next press.
    if (gm.currentKeyCount > 0) {
        for (int i = 1; i <= 9; ++i) {
            auto* chest = Chest(at, i);
            if (chest && !chest->opened) {
                Press(at + "Chests/Box" + std::to_string(i), "opens chest " + std::to_string(i) + " (" +
                                                                 std::to_string(gm.currentKeyCount) +
                                                                 " keys)");
                return;
            }
        }
        return;
    }
    if (Active(at + "MoreKeys")) {
        // A video that paid nothing (skipped, no fill) leaves the room as it is, as a player would,
        // instead of asking again and again.
        int opened = 0;
        for (int i = 1; i <= 9; ++i) {
            auto* chest = Chest(at, i);
            if (chest && chest->opened) ++opened;
        }
        // Asked with 3 chests open and back here still with 3, the video brought nothing and the
        // bot leaves. With 6 open the keys did come, so it may ask once more.
        if (keysAskedIn_ == dialog_->id() && keysAskedAtOpened_ == opened) {
            Press(at + "Close", "no keys from the video, leaves the room with " + std::to_string(9 - opened) +
                                    " chests shut");
            return;
        }
        keysAskedIn_ = dialog_->id();
        keysAskedAtOpened_ = opened;
        Press(at + "MoreKeys", "watches a video for three more keys");
    } else if (Active(at + "AllOpened/Continue"))
        Press(at + "AllOpened/Continue", "all nine chests open, leaves the room");
}

void EconomyBot::HandleWheel() {
    auto* wheel = dialog_->GetComponent<ScrivelWheelComponent>();
    if (!wheel || wheel->busy()) return;
    const std::string at = "Canvas/WheelView/Panel/";
    // The wheel's id is stored before the press, so this wheel gets one extra spin at most, even
    // if its video pays nothing.
    if (spunAgain_ != wheel->id() && wheel->IsRewardedVideoReady()) {
        spunAgain_ = wheel->id();
        Press(at + "Again", "spins the wheel again for a video");
        return;
    }
    Press(at + "Close", "leaves the wheel");
}

void EconomyBot::HandleStore(ScrivelStoreComponent& store) {
    if (store.unlocking()) return;
    const std::string at = "Canvas/SkinView/Panel/";
    // The choice in this visit is made; what remains is to leave, a second after the last press,
    // and to press again if the store is still there.
    if (stage_ >= 1) {
        if (sincePress_ > 1.0f) Press(at + "Back", "leaves the skin store");
        return;
    }
    // The page with the most skins still locked gives the widest pick.
    int best = store.currentPageIndex, bestLocked = -1;
    for (int i = 0; i < static_cast<int>(store.skinPageViews.size()); ++i) {
        auto* page =
            store.skinPageViews[static_cast<std::size_t>(i)]->GetComponent<ScrivelSkinPageComponent>();
        if (page && LockedSkins(*page) > bestLocked) {
            best = i;
            bestLocked = LockedSkins(*page);
        }
    }
    // stage_ stays 0 here, so the pages are compared again after the swipe, and a page two places
    // away is reached by a second swipe.
    if (best != store.currentPageIndex) {
        const float w = engine::UiSystem::CanvasSize().x;
        Say("swipes to store page " +
            std::to_string(store.currentPageIndex + (best > store.currentPageIndex ? 2 : 0)));
        // Later pages come in with the finger moving left, earlier ones with it moving right.
        if (best > store.currentPageIndex)
            Swipe(w * 0.8f, w * 0.3f);
        else
            Swipe(w * 0.2f, w * 0.7f);
        return;
    }
    // Set before the purchase is decided, so one visit buys one skin at most. The diamonds are
    // checked again with the same reserve as on the start screen.
    stage_ = 1;
    const int cheapest = CheapestUpgradeCost();
    if (store.bottomState() == ScrivelStoreComponent::BottomState::A &&
        PlayerMan::Instance()->GetDiamonds() >= StoreMan::GetRandomCostDiamonds() + cheapest) {
        Press(at + "RandomUnlock", "unlocks a random skin on store page " +
                                       std::to_string(store.currentPageIndex + 1) + " for 500");
        return;
    }
    Press(at + "Back", "leaves the skin store without buying");
}

}  // namespace scrivel
