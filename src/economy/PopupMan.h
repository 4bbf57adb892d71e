#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneSingleton.h"
#include "config/SkinConfig.h"
#include "engine/core/Object.h"

namespace scrivel {

// One offer the game may open on its own: `checkAction` tries to show it (handing on the caller's
// callback) and says whether it did; `count` is how often it was shown since the last reset.
struct WatchAdsEntity {
    using Callback = std::function<void(bool)>;
    std::function<bool(Callback)> checkAction;
    int count = 0;
    WatchAdsEntity() = default;
    WatchAdsEntity(int c, std::function<bool(Callback)> action) : checkAction(std::move(action)), count(c) {}
};

// The offers that open without the player asking: on entering a level the trial skins that ran out,
// then the daily bonus; after a level's result the key box when three keys are held, and every
// second result the least-shown watch-a-video offer. Counts the results of this app run only.
class PopupMan : public SceneSingleton<PopupMan> {
public:
    using Callback = WatchAdsEntity::Callback;

    int currentStep = 2;
    int lastPopCount = 0;
    int resultCount = 0;
    int allPopedResult = 0;
    std::map<std::string, WatchAdsEntity> watchAdsMap;
    // The offers of watchAdsMap, in the order attempts try them.
    std::vector<WatchAdsEntity*> watchAdsList;

    void AddResultCount() { ++resultCount; }
    // When a level's start screen is ready and no dialog is open.
    void CheckAutoPopup();
    bool CheckDailyBonus();
    // After a level's result, before the next level: true when a dialog was opened; `callback`
    // then hears (once, after the offer's dialogs closed) whether the player took it — false when
    // what opened was the key box.
    bool TryShowPassPopup(Callback callback);
    bool CheckMinPopDialog(Callback callback);
    void TryResetPopCount();
    bool CheckAndShowBox();
    // The key box that three collected keys open; they are spent by opening it, or the box would
    // open again after every result. `closeAction` runs when it closes.
    void OpenBoxWithKeys(std::function<void()> closeAction);
    // The open-a-chest video offer: a watched video opens the lucky wheel. Always true.
    bool CheckWatchAdsOpenBox(Callback callback);
    // The free 12-hour trial skin for a video.
    bool CheckWatchAdsGetSkin(Callback callback);

    // A skin the player may be offered or win: not of the reward kind, not owned, not on trial.
    std::optional<SkinConfig> GetRandomSkinConfig() const;
    // Offers to keep each trial skin that has run out, one offer after the other; true when an
    // offer was shown.
    bool CheckExpiredSkin();

    // Runs CheckAutoPopup once per level, as soon as the level's start screen waits for the player
    // with no dialog open (a level started at once skips it).
    void Update() override;

protected:
    void SingletonInit() override;

private:
    engine::ObjectId checkedView_;
    int readyFrames_ = 0;
};

}  // namespace scrivel
