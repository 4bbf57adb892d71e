/*
 * Decides which popup to offer at the start of a level and after a result. At the start, each game
 * view is checked once, with ended skin trials ahead of the daily bonus. After a result, a full
 * set of keys comes first; otherwise video offers are tried at intervals, least shown first. The
 * offers live in a map, while a sortable list points at the same entries, so a count changed in
 * one is seen through the other. Dialogs answer later through callbacks, which carry the flow on.
 */
#include "economy/PopupMan.h"

#include <algorithm>

#include "config/ConfigMan.h"
#include "config/Constant.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "player/PlayerMan.h"
#include "run/ScrivelGameView.h"
#include "ui/DialogManager.h"
#include "ui/GetItemComponent.h"
#include "ui/ScrivelBoxComponent.h"
#include "ui/ScrivelDailyBonusComponent.h"
#include "ui/ScrivelWheelComponent.h"
#include "util/Utils.h"

namespace scrivel {
namespace {

std::string Term(const std::string& key) {
    return engine::Engine::Get().localization().GetTerm(key);
}

SpriteName SkinPicture(const SkinConfig& cfg) {
    return {"SkinsUI", cfg.image};
}

}  // namespace

void PopupMan::SingletonInit() {
    watchAdsMap["skin"] =
        WatchAdsEntity(0, [this](Callback cb) { return CheckWatchAdsGetSkin(std::move(cb)); });
    // The list points into the map, so it is built once the map is filled. Removing a map entry
    // without rebuilding the list would leave a dangling pointer.
    watchAdsList.clear();
    for (auto& [key, entity] : watchAdsMap) watchAdsList.push_back(&entity);
}

void PopupMan::Update() {
    const ScrivelGameView* view = ScrivelGameView::instance;
    // Without a view, or with one already dealt with, the frame count starts over for the next
    // view.
    if (!view || view->id() == checkedView_) {
        readyFrames_ = 0;
        return;
    }
    if (view->gameStep != GameStep::TapToStart) {
        checkedView_ = view->id();  // the run began first: no offers on this level
        return;
    }
    // A couple of frames for the start screen to settle, and nothing else on top of it.
    if (DialogManager::Instance()->HasDialog() || ++readyFrames_ < 3) return;
    // The view is marked before the check, so it is not checked again even when nothing is shown.
    checkedView_ = view->id();
    readyFrames_ = 0;
    CheckAutoPopup();
}

void PopupMan::CheckAutoPopup() {
    // An ended trial takes the place of the daily bonus for this view; answering it looks for
    // further trials, not for the bonus.
    if (!CheckExpiredSkin()) CheckDailyBonus();
}

bool PopupMan::CheckDailyBonus() {
    PlayerMan& pm = *PlayerMan::Instance();
    if (pm.GetLevel() <= Constant::DailyBonusOpenLevel) return false;
    // An app left running past midnight moves the calendar on here, as a start would.
    pm.CheckLoginDay();
    // CurrentDay is read after CheckLoginDay, otherwise yesterday's claim could still count as
    // today's.
    if (pm.player.lastClaimDailyBonusDay >= pm.CurrentDay()) return false;
    return ScrivelDailyBonusComponent::CreateAndPop() != nullptr;
}

// True means a dialog is up and the callback will follow from it. On false the callback is not
// called, so the caller has to go on by itself.
bool PopupMan::TryShowPassPopup(Callback callback) {
    PlayerMan& pm = *PlayerMan::Instance();
    if (pm.player.currentKeyCount > 2) {
        // The flow after the result goes on once the room closes.
        OpenBoxWithKeys([callback] {
            if (callback) callback(false);
        });
        return true;
    }
    if (pm.GetLevel() <= Constant::PopupLevelLimit) return false;
    // allPopedResult uses 0 for "not set", so no offer is tried before there is a result to count.
    if (resultCount <= 0) return false;
    bool shown = false;
    if (resultCount - lastPopCount >= currentStep) {
        // The interval restarts even if no offer can be shown. With a step of 2 and a last attempt
        // at result 3, the next comes at 5 and then at 7.
        lastPopCount = resultCount;
        shown = CheckMinPopDialog(callback);
    }
    TryResetPopCount();
    return shown;
}

bool PopupMan::CheckMinPopDialog(Callback callback) {
    // The stable sort leaves offers with equal counts in their present order.
    std::stable_sort(watchAdsList.begin(), watchAdsList.end(),
                     [](const WatchAdsEntity* a, const WatchAdsEntity* b) { return a->count < b->count; });
    for (WatchAdsEntity* offer : watchAdsList)
        if (offer->checkAction && offer->checkAction(callback)) return true;
    // Only the first result at which nothing could be offered is kept; later failures must not
    // push the reset back.
    if (allPopedResult == 0) allPopedResult = resultCount;
    return false;
}

void PopupMan::TryResetPopCount() {
    // The difference must exceed the limit. With a limit of 5 and offers used up at result 12, the
    // counts return to zero at result 18.
    if (allPopedResult > 0 && resultCount - allPopedResult > Constant::PopupResetLimit) {
        allPopedResult = 0;
        for (auto& [key, entity] : watchAdsMap) entity.count = 0;
    }
}

bool PopupMan::CheckAndShowBox() {
    if (PlayerMan::Instance()->player.currentKeyCount < 3) return false;
    OpenBoxWithKeys(nullptr);
    return true;
}

void PopupMan::OpenBoxWithKeys(std::function<void()> closeAction) {
    PlayerMan& pm = *PlayerMan::Instance();
    const int held = pm.player.currentKeyCount;
    // The keys are taken before the box appears. With a KEY_COUNT of 3, four held keys become one,
    // and the lower bound keeps a smaller holding from going negative.
    pm.SetCurrentKeyCount(std::max(0, held - ScrivelBoxComponent::KEY_COUNT));
    engine::Log::Info("key box opened with keys: " + std::to_string(held) + " -> " +
                      std::to_string(pm.player.currentKeyCount));
    ScrivelBoxComponent::CreateAndPop(std::move(closeAction));
}

bool PopupMan::CheckWatchAdsOpenBox(Callback callback) {
    GetItemComponent::CreateAndPopWatchAds(
        {"UI", "box_2"}, "", Term("open_title"), 1.5f, "open_box",
        [callback](bool watched) {
            if (!watched) {
                if (callback) callback(false);
                return;
            }
            // The callback waits for the wheel and then reports true, whatever the wheel itself
            // answers.
            ScrivelWheelComponent::CreateAndPop(nullptr, [callback](bool) {
                if (callback) callback(true);
            });
        },
        "open_chest");
    return true;
}

bool PopupMan::CheckWatchAdsGetSkin(Callback callback) {
    WatchAdsEntity& offer = watchAdsMap["skin"];
    if (offer.count >= Constant::MaxPopCount) return false;
    const auto cfg = GetRandomSkinConfig();
    if (!cfg) return false;
    // The dialog's answer comes after this method has returned, so the lambda holds its own copy
    // of the skin.
    const SkinConfig skin = *cfg;
    GetItemComponent::CreateAndPopWatchAds(
        SkinPicture(skin), Term("limit_skin_title"), Term("free_title"), 1.0f, "pass_free_skin",
        [skin, callback](bool watched) {
            if (watched) {
                engine::Log::Info("free trial skin " + std::to_string(skin.id) + " for 12 hours");
                PlayerMan& pm = *PlayerMan::Instance();
                // The trial time is what separates this claim from a permanent one:
                // GetOrGenerateSkinId treats an owned skin with time 0 as owned for good.
                pm.SetSkinTime(skin.id);
                pm.SetClaimedSkin(skin.id);
                pm.SetCurrentSkinId(skin.id);
                GetItemComponent::CreateAndPop(SkinPicture(skin), Term("get_limit_skin"), nullptr);
            }
            if (callback) callback(watched);
        },
        "open_box");
    // The showing counts whether or not the video is watched, which brings the offer nearer to
    // MaxPopCount and further back in the order.
    ++offer.count;
    return true;
}

std::optional<SkinConfig> PopupMan::GetRandomSkinConfig() const {
    const PlayerMan& pm = *PlayerMan::Instance();
    std::vector<const SkinConfig*> candidates;
    // Reward skins, owned skins and running trials are all left out, so the result can be empty
    // although the table is not.
    for (const SkinConfig& c : ConfigMan::Instance()->skinConfigs)
        if (c.type != SkinRewardType::Reward && !pm.HasSkin(c.id) && !pm.IsExperienceSkin(c.id))
            candidates.push_back(&c);
    if (candidates.empty()) return std::nullopt;
    return *candidates[static_cast<std::size_t>(Utils::RandomRange(0, static_cast<int>(candidates.size())))];
}

bool PopupMan::CheckExpiredSkin() {
    PlayerMan& pm = *PlayerMan::Instance();
    if (!pm.player.skinTimeMap) return false;
    const int64_t now = Utils::GetCurrentTime();
    for (const auto& [id, t] : *pm.player.skinTimeMap) {
        // A time of 0 or less is no running trial, and a trial counts as ended from the very
        // second stored in t.
        if (t <= 0 || now < t) continue;
        const SkinConfig* cfg = ConfigMan::Instance()->GetSkinConfig(id);
        if (!cfg) continue;  // logged by the lookup; the record repair drops such trials at start
        // The answer handler erases the trial, so it works with a copy of the id and not with the
        // map's key.
        const int skinId = id;
        // One offer at a time: the answer to this one brings the next ended trial's.
        GetItemComponent::CreateAndPopWatchAds(
            SkinPicture(*cfg), Term("skin_expire_tips"), Term("forever_title"), 1.0f, "expire_skin",
            [skinId](bool watched) {
                PlayerMan& p = *PlayerMan::Instance();
                // The trial is cleared before the claim, so that the kept skin has no expiry left,
                // and before the search below, which would otherwise find the same trial again.
                p.ClearExperienceSkin(skinId);
                if (watched)
                    p.SetClaimedSkin(skinId);
                else
                    p.SetCurrentSkinId(1);
                engine::Log::Info("trial skin " + std::to_string(skinId) +
                                  " ended: " + (watched ? "kept for a video" : "given back, skin 1 worn"));
                PopupMan::Instance()->CheckExpiredSkin();
            },
            "open_box");
        return true;
    }
    return false;
}

}  // namespace scrivel
