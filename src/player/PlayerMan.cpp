/*
 * Keeps the player's progress in memory and mirrors it to the preference store. InitData fills
 * `player` once from the stored JSON or with a default record. After the tables are loaded,
 * ClampUpgradeCounts and RepairRecord bring its values in line with them. Setters then change
 * `player` in memory, call FlushToStorage, which writes the whole record, and lastly dispatch an
 * event where listeners need one. The flags `inited` and `storageLocked_` guard that write: before
 * the load, or once the old record could be neither read nor kept, changes stay in memory.
 */
#include "player/PlayerMan.h"

#include <algorithm>
#include <limits>

#include "app/TTEventDispatcher.h"
#include "config/Constant.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "platform/AnalyseManager.h"
#include "platform/AudioPlayer.h"
#include "util/Utils.h"

namespace scrivel {
namespace {

// Counters never wrap: a sum past the int range stops at its end.
int SaturatingAdd(int a, int b) {
    // The sum is taken in 64 bits, since an int sum past the range would be undefined behaviour
    // before any test could see it. With a 32-bit int, 2,147,483,647 + 1 becomes 2,147,483,648
    // here and comes back as 2,147,483,647.
    const int64_t s = static_cast<int64_t>(a) + b;
    if (s > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (s < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(s);
}

void Dispatch(const char* event, const ITTEventData* data = nullptr) {
    TTEventDispatcher::Instance()->DispatchEvent(event, data);
}

}  // namespace

// Every path out of here assigns `player`, so a change made before this call is lost. A second
// call returns at once and leaves the progress of the run alone. The default record is not written
// here; the first setter that flushes stores it.
void PlayerMan::InitData() {
    if (inited) return;
    inited = true;
    const int64_t now = Utils::GetCurrentTime();
    engine::Prefs& prefs = engine::Engine::Get().prefs();

    // A store that fails while the record is read might hold progress we cannot see: then the new
    // record of this run must not replace it.
    int storeErrors = 0;
    // An empty result alone does not tell a missing record from a failed read, so error lines
    // logged during GetRaw are counted. The sink holds a reference to the local counter and has to
    // be removed before this function returns.
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view) {
        if (level == engine::LogLevel::Error) ++storeErrors;
    });
    const std::optional<engine::Prefs::RawValue> stored = prefs.GetRaw(PLAYER_KEY);
    engine::Log::RemoveSink(sink);
    // There is no text to copy aside in this case, so the only way to protect what may still be in
    // the store is to lock saving for the run.
    if (storeErrors > 0) {
        engine::Log::Error(
            "PlayerMan: the stored record could not be read; playing on a new record that "
            "will not be saved this run");
        storageLocked_ = true;
        player = PlayerInfo::CreateDefault(now);
        return;
    }
    // No entry, or an empty text, counts as a first start: nothing can be lost, so saving stays
    // on. An empty value of another type does not pass here and is treated as unreadable below.
    if (!stored || (stored->type == engine::Prefs::RawValue::Type::Text && stored->bytes.empty())) {
        player = PlayerInfo::CreateDefault(now);
        return;
    }
    const std::string& text = stored->bytes;
    std::string error;
    // Both failures, a wrong type and text that FromJson rejects, leave their reason in `error`
    // and fall through to the shared handling after the chain. Only a successful parse returns
    // from inside it.
    if (stored->type != engine::Prefs::RawValue::Type::Text) {
        // Written by something else: kept like any other record we cannot read.
        error = std::string("the store holds ") + engine::Prefs::RawTypeName(stored->type) + ", not a text";
    } else if (auto loaded = PlayerInfo::FromJson(text, now, error)) {
        player = std::move(*loaded);
        PlayerInfo::FixPlayer(player);
        RepairLoaded();
        return;
    }
    engine::Log::Error("PlayerMan: the stored record under " + PLAYER_KEY + " is unreadable (" + error + ")");
    // The copy has to be made before the new record takes over: the next flush writes to
    // PLAYER_KEY and replaces the old text.
    KeepUnreadable(text);
    player = PlayerInfo::CreateDefault(now);
}

// Works in memory only: the repaired level reaches the store with the next flush.
void PlayerMan::RepairLoaded() {
    if (player.level < 1 || player.level > kMaxLevel) {
        engine::Log::Error("PlayerMan: stored level " + std::to_string(player.level) + " is outside 1.." +
                           std::to_string(kMaxLevel) + "; playing from level 1");
        player.level = 1;
    }
}

// The structured binding refers to the map's own entries, so assigning `count` repairs the record
// in place. With a table of 10 prices, a stored 14 becomes 10 and a stored -3 becomes 0.
void PlayerMan::ClampUpgradeCounts(const std::map<UpgradeType, int>& tableLengths) {
    if (!player.upgradeCountMap) return;
    for (auto& [type, count] : *player.upgradeCountMap) {
        const auto it = tableLengths.find(type);
        // A type without a table has nothing to sell, so its only valid count is 0.
        const int most = it == tableLengths.end() ? 0 : it->second;
        if (count >= 0 && count <= most) continue;
        const int repaired = std::clamp(count, 0, most);
        engine::Log::Error("PlayerMan: stored " + UpgradeTypeName(type) + " upgrade count " +
                           std::to_string(count) + " is outside 0.." + std::to_string(most) +
                           " (the table's length); using " + std::to_string(repaired));
        count = repaired;
    }
}

void PlayerMan::KeepUnreadable(const std::string& text) {
    engine::Prefs& prefs = engine::Engine::Get().prefs();
    std::string key = UNREADABLE_KEY;
    // Looks for a key that is free or already holds this same text. The second case matters when
    // the game starts again before a new record was saved: the same text is met again and reuses
    // its key instead of filling another. The names tried are the plain key, then ".2" up to
    // ".1000"; if all hold other texts, the key is cleared and the copy counts as failed.
    for (int n = 2; prefs.HasKey(key) && prefs.GetString(key) != text; ++n) {
        if (n > 1000) {
            key.clear();
            break;
        }
        key = UNREADABLE_KEY + "." + std::to_string(n);
    }
    if (!key.empty() && prefs.SetString(key, text)) {
        engine::Log::Error("PlayerMan: kept the unreadable record under " + key +
                           "; starting with a new record");
        return;
    }
    // With no copy made, PLAYER_KEY still holds the only one, and FlushToStorage must not touch it
    // for the rest of the run.
    storageLocked_ = true;
    engine::Log::Error(
        "PlayerMan: the unreadable record could not be kept elsewhere; playing on a new "
        "record that will not be saved this run");
}

// The setters ignore the result: after a failed write the change stays in `player`, and since each
// save writes the whole record, the next one that succeeds includes it.
bool PlayerMan::FlushToStorage() {
    if (!inited) {
        // Saving before the load would replace the stored progress with a blank record.
        engine::Log::Error("PlayerMan: save before InitData ignored");
        return false;
    }
    if (storageLocked_) {
        // Each setter call ends up here while saving is locked, so the message is logged only the
        // first time.
        if (!lockReported_)
            engine::Log::Error("PlayerMan: saving is off for this run; the change stays in memory");
        lockReported_ = true;
        return false;
    }
    if (!engine::Engine::Get().prefs().SetString(PLAYER_KEY, player.ToJson())) {
        engine::Log::Error("PlayerMan: the record could not be saved");
        return false;
    }
    return true;
}

// Only raises the level. Replaying an earlier level, say 5 when the record stands at 12, changes
// nothing and writes nothing. ForceSetLevel is the way to move it down.
void PlayerMan::SetLevel(int level) {
    if (level <= player.level) return;
    player.level = level;
    FlushToStorage();
}

void PlayerMan::ForceSetLevel(int level) {
    player.level = level;
    FlushToStorage();
}

// An amount below 1 takes the same path without sound, vibration or the check for a reason.
void PlayerMan::AddDiamonds(int diamonds, const std::string& reason, const std::string& buyItemName,
                            int buyItemCount, bool hasAudio) {
    (void)buyItemName;
    (void)buyItemCount;
    if (diamonds >= 1) {
        if (reason.empty()) engine::Log::Error("error addDiamonds unknown reason:" + reason);
        if (hasAudio) {
            AudioPlayer::Instance()->PlayEffectByKey("add_diamonds", false, 1.0f);
            AudioPlayer::Instance()->VibrateShort();
        }
    }
    player.diamonds = SaturatingAdd(player.diamonds, diamonds);
    FlushToStorage();
    // The event carries the new total and the amount asked for, which differ from the real step
    // when the total stops at the int range. `update` is a local, so a listener must not keep a
    // pointer to it after the dispatch.
    const DiamondsUpdate update(player.diamonds, diamonds);
    Dispatch(Constant::UpdateDiamonds, &update);
}

// An entry alone is not ownership: RemoveClaimedSkin and ClearExperienceSkin set the flag to false
// and leave the entry in the map.
bool PlayerMan::HasSkin(int id) const {
    if (!player.skinMap) return false;
    const auto it = player.skinMap->find(id);
    return it != player.skinMap->end() && it->second;
}

void PlayerMan::SetCurrentSkinId(int id) {
    // Choosing the skin already worn neither saves nor tells the listeners.
    if (id == player.currentSkinId) return;
    player.currentSkinId = id;
    FlushToStorage();
    Dispatch(Constant::UpdateSkin);
}

void PlayerMan::SetClaimedSkin(int id) {
    if (!player.skinMap) player.skinMap.emplace();
    (*player.skinMap)[id] = true;
    FlushToStorage();
    AnalyseManager::Instance()->TrackEvent("OwnedSkin", {{"count", std::to_string(player.skinMap->size())}});
}

void PlayerMan::RemoveClaimedSkin(int id) {
    if (!player.skinMap) player.skinMap.emplace();
    (*player.skinMap)[id] = false;
    FlushToStorage();
}

// Stores the moment the trial ends, not its length. A second call restarts the 12 hours from now
// and does not add to what is left.
void PlayerMan::SetSkinTime(int skinId) {
    if (!player.skinTimeMap) player.skinTimeMap.emplace();
    (*player.skinTimeMap)[skinId] = Utils::GetCurrentTime() + kTrialSkinMillis;
    FlushToStorage();
}

// Gives the end time in milliseconds, also when it has passed; 0 means no trial is recorded.
// IsExperienceSkin tells whether it still runs.
int64_t PlayerMan::GetSkinTime(int skinId) const {
    if (!player.skinTimeMap) return 0;
    const auto it = player.skinTimeMap->find(skinId);
    return it == player.skinTimeMap->end() ? 0 : it->second;
}

bool PlayerMan::IsExperienceSkin(int skinId) const {
    if (!player.skinTimeMap) return false;
    const auto it = player.skinTimeMap->find(skinId);
    // At the exact end time the trial is already over. The entry stays until ClearExperienceSkin
    // or RepairRecord removes it.
    return it != player.skinTimeMap->end() && it->second > Utils::GetCurrentTime();
}

// Drops the trial and the ownership flag together, so one save covers both and the store never
// holds just half of the change.
void PlayerMan::ClearExperienceSkin(int skinId) {
    if (player.skinTimeMap) player.skinTimeMap->erase(skinId);
    if (!player.skinMap) player.skinMap.emplace();
    (*player.skinMap)[skinId] = false;
    FlushToStorage();
}

void PlayerMan::AddRandomSkinCount() {
    player.randomSkinCount = SaturatingAdd(player.randomSkinCount, 1);
    FlushToStorage();
}

void PlayerMan::SetSkinGuided() {
    player.skinGuided = true;
    FlushToStorage();
}

void PlayerMan::SetSkinPercent(float percent) {
    player.skinPercent = percent;
    FlushToStorage();
}

void PlayerMan::SetWaitSkinId(int skinId) {
    player.waitSkinId = skinId;
    FlushToStorage();
}

int PlayerMan::CurrentDay() const {
    return Utils::GetDayByTs(Utils::GetCurrentTime());
}

void PlayerMan::SetLastClaimDailyBonusDay(int day) {
    player.lastClaimDailyBonusDay = day;
    FlushToStorage();
}

int PlayerMan::CheckLoginDay() {
    // The test for a day above 0 keeps a record with both days at 0 from passing as claimed.
    const bool lastLoginClaimed =
        player.lastLoginDay > 0 && player.lastClaimDailyBonusDay == player.lastLoginDay;
    return CheckConsecutiveLoginDay(lastLoginClaimed);
}

// The order matters at the end: the claim day is mended before CheckLoginDay, which compares it
// with the last login day.
void PlayerMan::RepairRecord(int skinCount) {
    const auto known = [skinCount](int id) { return id >= 1 && id <= skinCount; };
    const int64_t now = Utils::GetCurrentTime();
    bool changed = false;

    if (player.skinTimeMap) {
        for (auto it = player.skinTimeMap->begin(); it != player.skinTimeMap->end();) {
            const int id = it->first;
            if (!known(id)) {
                // A trial of a skin the table does not have can be neither worn nor offered for keeping.
                engine::Log::Warning("player record: trial skin " + std::to_string(id) +
                                     " is not in the skin table; trial dropped");
                // The ownership entry goes along with the trial, so the same id is not reported
                // again by the skinMap check below.
                if (player.skinMap) player.skinMap->erase(id);
                // Erasing invalidates the iterator, so the loop goes on from the one erase returns
                // and skips the increment at its end.
                it = player.skinTimeMap->erase(it);
                changed = true;
                continue;
            }
            if (it->second > now + kTrialSkinMillis) {
                // No trial is granted for longer than 12 hours: an expiry beyond that comes from a
                // clock that was ahead or an edited record.
                engine::Log::Warning("player record: trial skin " + std::to_string(id) + " ends at " +
                                     std::to_string(it->second) +
                                     ", more than 12 hours ahead; ends in 12 hours");
                it->second = now + kTrialSkinMillis;
                changed = true;
            }
            ++it;
        }
    }
    if (player.skinMap) {
        std::string unknown;
        for (const auto& [id, owned] : *player.skinMap)
            if (!known(id)) unknown += (unknown.empty() ? "" : ",") + std::to_string(id);
        // Kept: they harm nothing, since every skin rule walks the table.
        if (!unknown.empty())
            engine::Log::Warning("player record: skinMap names skins the table lacks (" + unknown +
                                 "); kept, unused");
    }
    if (!known(player.currentSkinId)) {
        engine::Log::Warning("player record: worn skin " + std::to_string(player.currentSkinId) +
                             " is not in the skin table; wearing skin 1");
        player.currentSkinId = 1;
        changed = true;
    }
    // 0 stands for no waiting skin and is valid, though it is no id of the table.
    if (player.waitSkinId != 0 && !known(player.waitSkinId)) {
        engine::Log::Warning("player record: waiting skin " + std::to_string(player.waitSkinId) +
                             " is not in the skin table; a new one is drawn at the next win, progress kept");
        player.waitSkinId = 0;
        changed = true;
    }
    if (player.currentKeyCount < 0) {
        engine::Log::Warning("player record: key count " + std::to_string(player.currentKeyCount) +
                             " below 0; set to 0");
        player.currentKeyCount = 0;
        changed = true;
    }
    const int today = CurrentDay();
    if (player.lastClaimDailyBonusDay > today) {
        // Kept, so a clock set back and forward again never pays a day twice; only a date too far
        // ahead to come from a clock change is brought back, or the bonus would never return.
        if (player.lastClaimDailyBonusDay - today > kMaxClaimDaysAhead) {
            engine::Log::Warning("player record: daily bonus last claimed on day " +
                                 std::to_string(player.lastClaimDailyBonusDay) + ", far after today " +
                                 std::to_string(today) + "; set to today");
            player.lastClaimDailyBonusDay = today;
            changed = true;
        } else {
            engine::Log::Warning("player record: daily bonus last claimed on day " +
                                 std::to_string(player.lastClaimDailyBonusDay) + ", after today " +
                                 std::to_string(today) + "; no claim until then");
        }
    }
    if (changed) FlushToStorage();
    // Logs "consecutive login day error …" for a last login day ahead of today, and puts it right.
    CheckLoginDay();
}

// Moves the counter at most once a day, because `lastLoginDay` is set to today on every call. With
// a last login on day 100, claimed, and a counter of 3, a login on day 101 gives 4; unclaimed, it
// stays 3. The length of the gap plays no part: a login on day 105 also gives 4.
int PlayerMan::CheckConsecutiveLoginDay(bool claimed) {
    const int today = CurrentDay();
    if (today < player.lastLoginDay) {
        engine::Log::Error(
            "consecutive login day error, today is smaller than lastLoginDay, maybe you have adjust the "
            "time.");
    } else if (today != player.lastLoginDay && claimed) {
        player.consecutiveLoginDays = SaturatingAdd(player.consecutiveLoginDays, 1);
    }
    // Set even when the clock went back, so the error is logged once and counting goes on from the
    // new date.
    player.lastLoginDay = today;
    // Comes after the step above, so a record without any counted day starts at day 1, not 2.
    if (player.consecutiveLoginDays <= 0) player.consecutiveLoginDays = 1;
    engine::Log::Info("player.consecutiveLoginDays:" + std::to_string(player.consecutiveLoginDays));
    FlushToStorage();
    return player.consecutiveLoginDays;
}

int64_t PlayerMan::GetRegisterDay() const {
    // Counts full 24-hour spans since the record was created, not calendar days as CurrentDay
    // does. A record 36 hours old gives 129,600,000 / 86,400,000 = 1, plus 1, so day 2.
    return (Utils::GetCurrentTime() - player.createDt) / 86'400'000 + 1;
}

void PlayerMan::AddUpgradeCount(UpgradeType type) {
    if (!player.upgradeCountMap) player.upgradeCountMap.emplace();
    int& n = (*player.upgradeCountMap)[type];  // a new entry starts at 0, so it becomes 1
    n = SaturatingAdd(n, 1);
    FlushToStorage();
}

int PlayerMan::GetUpgradeCount(UpgradeType type) const {
    if (!player.upgradeCountMap) return 0;
    const auto it = player.upgradeCountMap->find(type);
    return it == player.upgradeCountMap->end() ? 0 : it->second;
}

void PlayerMan::SetGroup(const std::string& group) {
    player.groupName = group;
    FlushToStorage();
}

void PlayerMan::SetRated() {
    player.rated = true;
    FlushToStorage();
}

void PlayerMan::SetGuided(bool guided) {
    player.guided = guided;
    FlushToStorage();
}

void PlayerMan::AddInterstitialAdCount() {
    player.interstitialAdCount = SaturatingAdd(player.interstitialAdCount, 1);
    FlushToStorage();
}

void PlayerMan::AddRewardedAdCount() {
    player.rewardedAdCount = SaturatingAdd(player.rewardedAdCount, 1);
    FlushToStorage();
}

int PlayerMan::GetItemCount(ItemType type) const {
    if (!player.itemMap) return 0;
    const auto it = player.itemMap->find(type);
    return it == player.itemMap->end() ? 0 : it->second;
}

bool PlayerMan::UseItem(ItemType type) {
    // A count above 0 also proves that `itemMap` exists, since GetItemCount gives 0 without it;
    // the access below relies on that.
    const int n = GetItemCount(type);
    if (n <= 0) return false;
    (*player.itemMap)[type] = n - 1;
    FlushToStorage();
    Dispatch(Constant::UpdateItem);
    return true;
}

void PlayerMan::AddItem(ItemType type, int count) {
    // A type not held yet counts from 0. SetItem does the saving and the event, so neither may be
    // repeated here.
    SetItem(type, SaturatingAdd(GetItemCount(type), count));
}

void PlayerMan::SetItem(ItemType type, int count) {
    if (!player.itemMap) player.itemMap.emplace();
    (*player.itemMap)[type] = count;
    FlushToStorage();
    Dispatch(Constant::UpdateItem);
}

// Collecting the same level's key twice leaves one entry. The number of keys in hand is a separate
// field that this does not change; AddCurrentKeyCount raises it.
void PlayerMan::AddKeyCollectedLevel(int level) {
    if (!player.keyCollectedMap) player.keyCollectedMap.emplace();
    (*player.keyCollectedMap)[level] = true;
    FlushToStorage();
}

bool PlayerMan::IsKeyColledted(int level) const {
    if (!player.keyCollectedMap) return false;
    const auto it = player.keyCollectedMap->find(level);
    return it != player.keyCollectedMap->end() && it->second;
}

void PlayerMan::AddCurrentKeyCount() {
    player.currentKeyCount = SaturatingAdd(player.currentKeyCount, 1);
    FlushToStorage();
}

void PlayerMan::ReduceCurrentKeyCount() {
    player.currentKeyCount = SaturatingAdd(player.currentKeyCount, -1);
    FlushToStorage();
}

void PlayerMan::SetCurrentKeyCount(int count) {
    player.currentKeyCount = count;
    FlushToStorage();
}

void PlayerMan::SetMysteryBoxProgress(int progress) {
    player.mysteryBoxProgress = progress;
    FlushToStorage();
}

void PlayerMan::ResetMysteryBoxProgress() {
    player.mysteryBoxProgress = 0;
    FlushToStorage();
}

}  // namespace scrivel
