#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "app/AppConstant.h"
#include "app/SceneSingleton.h"
#include "config/ItemType.h"
#include "config/UpgradeType.h"
#include "player/PlayerInfo.h"

namespace scrivel {

// Owns the player record of the app run: loads it from the preference store at game start,
// repairs it, and writes it back whole after every change, before anything is dispatched.
//
// A stored text that cannot be read is never overwritten: it is copied under UnreadableKey() first
// (and if even that fails, nothing is saved for the rest of the run), then the game starts on a
// new record.
class PlayerMan : public SceneSingleton<PlayerMan> {
public:
    static inline const std::string& PLAYER_KEY = AppConstant::ScrivelPlayerKey;
    // Where an unreadable record is kept; later ones get ".2", ".3", … so none replaces another.
    static inline const std::string UNREADABLE_KEY = AppConstant::ScrivelPlayerKey + ".unreadable";
    static constexpr int64_t kTrialSkinMillis = 43'200'000;  // 12 hours
    // No one plays this many levels (thirty years at one every ten seconds); a stored level past
    // it, or below 1, was not written by the game.
    static constexpr int kMaxLevel = 100'000'000;
    // A last claim day further ahead than this cannot come from a moved clock; it is brought back.
    static constexpr int kMaxClaimDaysAhead = 60;

    bool inited = false;
    PlayerInfo player;

    // Once per app run: reads the stored record (or creates a new one, not saved until it changes).
    void InitData();
    // Writes the whole record; false (with an error line) when it could not be stored.
    bool FlushToStorage();
    // Upgrade counts past what the tables sell (`tableLengths`: type -> number of prices) or
    // below 0 are brought into range, one line each. In memory; saved with the next change.
    void ClampUpgradeCounts(const std::map<UpgradeType, int>& tableLengths);
    // After the tables are loaded: mends what a damaged or hand-edited record would break, one log
    // line each, and leaves the rest alone. `skinCount` is the number of rows of the skin table (ids
    // 1 … skinCount). Also runs the login-day check of this start.
    void RepairRecord(int skinCount);
    // True when this run must not write the record (the stored one could not be read or kept).
    bool storageLocked() const { return storageLocked_; }

    int GetLevel() const { return player.level; }
    void SetLevel(int level);
    void ForceSetLevel(int level);
    void AddDiamonds(int diamonds, const std::string& reason, const std::string& buyItemName = "",
                     int buyItemCount = 0, bool hasAudio = true);
    int GetDiamonds() const { return player.diamonds; }

    bool HasSkin(int id) const;
    int GetCurrentSkinId() const { return player.currentSkinId; }
    void SetCurrentSkinId(int id);
    void SetClaimedSkin(int id);
    void RemoveClaimedSkin(int id);
    void SetSkinTime(int skinId);
    int64_t GetSkinTime(int skinId) const;
    bool IsExperienceSkin(int skinId) const;
    void ClearExperienceSkin(int skinId);
    void AddRandomSkinCount();
    void SetSkinGuided();
    void SetSkinPercent(float percent);
    void SetWaitSkinId(int skinId);

    int CurrentDay() const;
    // Marks the daily bonus of `day` as claimed. The day counter does not move here: it moves on the
    // first login of a later day (CheckLoginDay), so the cell claimed today stays today's cell.
    void SetLastClaimDailyBonusDay(int day);
    int CheckConsecutiveLoginDay(bool claimed);
    // The login-day check: the counter moves on when the last login day was also a claimed day.
    // Runs at every start and before each daily-bonus check; a second call on a day changes nothing.
    int CheckLoginDay();
    int64_t GetRegisterDay() const;

    void AddUpgradeCount(UpgradeType type);
    int GetUpgradeCount(UpgradeType type) const;
    void SetGroup(const std::string& group);

    void SetRated();
    void SetGuided(bool guided);
    void AddInterstitialAdCount();
    void AddRewardedAdCount();

    int GetItemCount(ItemType type) const;
    bool UseItem(ItemType type);
    void AddItem(ItemType type, int count);
    void SetItem(ItemType type, int count);

    void AddKeyCollectedLevel(int level);
    bool IsKeyColledted(int level) const;
    void AddCurrentKeyCount();
    void ReduceCurrentKeyCount();
    void SetCurrentKeyCount(int count);
    void SetMysteryBoxProgress(int progress);
    void ResetMysteryBoxProgress();

private:
    void KeepUnreadable(const std::string& text);
    // Values the game cannot have written are put back in range, one line each.
    void RepairLoaded();

    bool storageLocked_ = false;
    bool lockReported_ = false;
};

}  // namespace scrivel
