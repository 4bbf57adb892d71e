/*
 * Applies the rules that need the player record and the configuration tables together: group
 * assignment, skin progress and ownership, and random rewards. A group name travels from the
 * remote configuration through a plausibility check into the record, and the tables are reloaded
 * after that. Skin draws look at current ownership, so a claim made here changes what a later draw
 * can return. The chests of a key box are built with the prize in front, and the method that takes
 * them out relies on that position.
 */
#include "config/GameMan.h"

#include <cctype>

#include "config/ConfigMan.h"
#include "config/Constant.h"
#include "config/RemoteConfigManager.h"
#include "economy/StoreMan.h"
#include "engine/core/Log.h"
#include "platform/AnalyseManager.h"
#include "player/PlayerMan.h"
#include "util/Utils.h"

namespace scrivel {
namespace {

// Group names are short words. Anything else in the remote value is a fault of the remote side:
// it is not stored, so it cannot end up in the record or in a table path.
bool PlausibleGroupName(const std::string& value) {
    // An empty string passes this test, so FlushGroup sorts that case out beforehand.
    if (value.size() > 32) return false;
    // The characters are read as unsigned because std::isalnum is undefined for negative values
    // other than EOF.
    for (const unsigned char c : value)
        if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

// ---- A/B group -----------------------------------------------------------------------------

bool GameMan::IsNewGroup() const {
    const std::string& g = PlayerMan::Instance()->player.groupName;
    return g == "b" || g == "c";
}

bool GameMan::NoneUpgradeGroup() const {
    return PlayerMan::Instance()->player.groupName == "d";
}

void GameMan::RegisterRemoteConfig() {
    if (!PlayerMan::Instance()->player.groupName.empty()) return;
    // The callback is set before the first read. If the values are not ready yet, FlushGroup
    // leaves the record alone and the callback does the work later.
    RemoteConfigManager::Instance()->SetRemoteConfigReceivedCallback(
        [] { GameMan::Instance()->FlushGroup(); });
    FlushGroup();
}

void GameMan::FlushGroup() {
    RemoteConfigManager* remote = RemoteConfigManager::Instance();
    if (!remote->IsRemoteConfigReady()) return;
    const std::string value = remote->GetRemoteConfig(UPGRADE_GROUP_KEY);
    if (value.empty()) return;
    if (!PlausibleGroupName(value)) {
        // The log line gives the length only, so arbitrary remote text does not reach the log.
        engine::Log::Error("upgrade_data group ignored: not a group name (" + std::to_string(value.size()) +
                           " bytes)");
        return;
    }
    engine::Log::Info("upgrade_data group:" + value);
    // The record must hold the group before the reload, because the group decides which upgrade
    // table is loaded.
    PlayerMan::Instance()->SetGroup(value);
    ConfigMan::Instance()->ReloadABTest();
    AnalyseManager::Instance()->TrackEvent("UpgradeGroup", {{"group", value}});
}

// ---- Skins ---------------------------------------------------------------------------------

bool GameMan::IsSkinAllUnlocked(const std::vector<SkinConfig>& skinList) {
    // HasSkin can also be true for a skin on trial, so a trial counts as unlocked here.
    const PlayerMan& pm = *PlayerMan::Instance();
    for (const SkinConfig& c : skinList)
        if (!pm.HasSkin(c.id)) return false;
    return true;
}

int GameMan::GetOrGenerateSkinId() {
    PlayerMan& pm = *PlayerMan::Instance();
    const int w = pm.player.waitSkinId;
    // Only a skin owned for good ends the waiting: one worn on trial may still be taken back, and
    // its progress must not be lost.
    const bool ownedForGood = w != 0 && pm.HasSkin(w) && pm.GetSkinTime(w) == 0;
    if (ownedForGood) {
        // The progress belonged to the skin now owned, so it returns to zero before another is
        // drawn. Clearing the id too means that no finished skin stays waiting when the draw finds
        // nothing.
        pm.SetSkinPercent(0.0f);
        pm.SetWaitSkinId(0);
    } else if (w != 0) {
        return w;
    }
    const auto c = GetRandomSkinCfg(ConfigMan::Instance()->skinConfigs);
    if (!c) return 0;
    pm.SetWaitSkinId(c->id);
    return c->id;
}

void GameMan::OnRandomSkinOwned(const SkinConfig& skinCfg) {
    PlayerMan& pm = *PlayerMan::Instance();
    pm.SetClaimedSkin(skinCfg.id);
    pm.SetCurrentSkinId(skinCfg.id);
    // The price goes in as a negative amount and is read before this purchase is counted.
    pm.AddDiamonds(-StoreMan::GetRandomCostDiamonds(), "random_skin", "skin", 1, true);
    AnalyseManager::Instance()->TrackEvent("RandomGetSkin", {{"skinId", std::to_string(skinCfg.id)}});
    pm.AddRandomSkinCount();
}

void GameMan::OnWatchAdsSkinOwned(const SkinConfig& skinCfg) {
    PlayerMan& pm = *PlayerMan::Instance();
    // Earned while on trial: the trial ends now, or its expiry would take the skin back.
    if (pm.GetSkinTime(skinCfg.id) != 0) pm.ClearExperienceSkin(skinCfg.id);
    pm.SetClaimedSkin(skinCfg.id);
    pm.SetCurrentSkinId(skinCfg.id);
    AnalyseManager::Instance()->TrackEvent("WatchGetSkin", {{"skinId", std::to_string(skinCfg.id)}});
}

bool GameMan::CanShowSkinReminder() const {
    const PlayerMan& pm = *PlayerMan::Instance();
    // Until skinGuided is set the balance does not matter; afterwards the diamonds must at least
    // equal the price of a random skin.
    return !pm.player.skinGuided || pm.GetDiamonds() >= StoreMan::GetRandomCostDiamonds();
}

// ---- Run outcome ---------------------------------------------------------------------------

// ---- Reward draws ---------------------------------------------------------------------------

int GameMan::GetRandomCfg(std::span<const PossibilityRow> possibilityCfg) {
    if (possibilityCfg.empty()) {
        engine::Log::Error("GameMan.GetRandomCfg: empty possibility table");
        return 0;
    }
    // The draw runs from 0 to 99 and picks the first row whose running sum is above it. With
    // weights 30, 30, 30 and 10, a draw of 65 passes 30 and 60 and stops at the third row, where
    // the sum is 90.
    const int r = Utils::RandomRange(0, 100);
    int sum = 0;
    for (const PossibilityRow& row : possibilityCfg) {
        sum += row[2];
        // RandomRange leaves out its upper end, so the + 1 makes the row's maximum reachable.
        if (r < sum) return Utils::RandomRange(row[0], row[1] + 1);
    }
    const PossibilityRow& first = possibilityCfg.front();
    return Utils::RandomRange(first[0], first[1] + 1);
}

int GameMan::GetPassWinMulti() {
    return GetRandomCfg(Constant::MultiClaimPossibility);
}

int GameMan::GetDiamondsMulti() {
    return GetRandomCfg(Constant::MultiDiamondsPossibility);
}

std::optional<SkinConfig> GameMan::GetRandomSkinCfg(const std::vector<SkinConfig>& skinList) {
    std::vector<const SkinConfig*> notOwned;
    for (const SkinConfig& s : skinList)
        if (!PlayerMan::Instance()->HasSkin(s.id)) notOwned.push_back(&s);
    if (notOwned.empty()) return std::nullopt;
    // The list holds pointers into skinList; the chosen row is copied on return, so the result
    // does not depend on the caller's vector.
    return *notOwned[Utils::RandomRange(0, static_cast<int>(notOwned.size()))];
}

std::vector<BoxConfig> GameMan::GetBoxRewards() const {
    std::vector<BoxConfig> boxes;
    BoxConfig prize;
    prize.count = 1;
    if (auto skin = GetRandomSkinCfg(ConfigMan::Instance()->skinConfigs)) {
        prize.type = ItemType::SKIN;
        prize.skinConfig = std::move(skin);
    } else {
        prize.type = ItemType::DIAMOND;
        prize.count = 100;
    }
    // The prize must go in first: RandomBox recognises it by index 0 alone.
    boxes.push_back(std::move(prize));
    for (int i = 0; i < 8; ++i) {
        BoxConfig b;
        b.type = ItemType::DIAMOND;
        b.count = i < 2 ? Utils::RandomRange(40, 50) : Utils::RandomRange(10, 20);
        boxes.push_back(std::move(b));
    }
    return boxes;
}

BoxConfig GameMan::RandomBox() {
    const int n = static_cast<int>(boxConfigs.size());
    if (n == 0) {
        engine::Log::Error("GameMan.RandomBox: no chest left in the key box");
        return BoxConfig{};
    }
    int i = Utils::RandomRange(0, n);
    // With nine chests, the first opening yields the prize only when both draws give 0, a chance
    // of 1 in 81. The count is read here but not raised, so it has to be kept up to date by the
    // code that opens the chests.
    if (unlockBoxCount <= 2 && i == 0) {
        i = Utils::RandomRange(0, n);
    } else if (unlockBoxCount >= 3 && unlockBoxCount <= 5 && i == 0) {
        if (Utils::RandomRange(0, 100) < 50) i = Utils::RandomRange(0, n);
    }
    BoxConfig box = std::move(boxConfigs[static_cast<std::size_t>(i)]);
    // Erasing keeps the order of the remaining chests, so an unopened prize stays at index 0.
    boxConfigs.erase(boxConfigs.begin() + i);
    return box;
}

}  // namespace scrivel
