#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/SceneSingleton.h"
#include "config/BoxConfig.h"
#include "config/SkinConfig.h"

namespace scrivel {

// The game's rules that span the record and the tables.
class GameMan : public SceneSingleton<GameMan> {
public:
    // ---- A/B group -------------------------------------------------------------------------
    // The remote configuration places a player in a group once; the group picks the upgrade table
    // and the difficulty ramp of the runs.

    static inline const std::string UPGRADE_GROUP_KEY = "upgrade_data";

    // Groups "b" and "c": the new upgrade tables and the gentler level ramp.
    bool IsNewGroup() const;
    // Group "d": no upgrades and no level ramp.
    bool NoneUpgradeGroup() const;
    // For a player without a group: read the group now and whenever the remote values arrive.
    void RegisterRemoteConfig();
    // Reads the group from the remote configuration and, when there is one, stores it and loads
    // its upgrade table.
    void FlushGroup();

    // ---- Reward draws ----------------------------------------------------------------------
    // A weighted table: rows of (min, max, weight), both ends included, weights adding up to 100.
    using PossibilityRow = std::array<int, 3>;
    // A row by weight, then a uniform value inside it. Weights adding up to less than 100 fall back
    // to the first row; an empty table gives 0 (with an error line).
    static int GetRandomCfg(std::span<const PossibilityRow> possibilityCfg);
    // The video claim's multiplier: 2, 3, 4 (30 % each) or 5 (10 %).
    static int GetPassWinMulti();
    // The random-diamond offer's amount, 100 to 500 in six weighted bands.
    static int GetDiamondsMulti();
    // The skins of `skinList` the player does not own, one of them at random; none when all are owned.
    static std::optional<SkinConfig> GetRandomSkinCfg(const std::vector<SkinConfig>& skinList);

    // The key box: its unopened chests, and how many have been opened in the box now shown.
    std::vector<BoxConfig> boxConfigs;
    int unlockBoxCount = 0;
    // The nine chests of a new key box: one skin (100 diamonds when every skin is owned), two of
    // 40-49 diamonds, six of 10-19.
    std::vector<BoxConfig> GetBoxRewards() const;
    // Takes the chest the player opens out of boxConfigs. The first chest (the prize, while it is
    // there) is drawn again once during the first three openings and with even odds during the next
    // three. A default chest when none is left (with an error line).
    BoxConfig RandomBox();

    // ---- Skins -----------------------------------------------------------------------------
    // True when the player owns every skin of `skinList` (an empty list: true).
    static bool IsSkinAllUnlocked(const std::vector<SkinConfig>& skinList);
    // The skin the player is earning over won levels, drawn anew when the last one was won for good
    // elsewhere; 0 when no skin is left to earn. A skin worn on trial stays the waiting skin, with
    // its progress.
    int GetOrGenerateSkinId();
    // A random unlock bought with diamonds in the store: owned, worn, paid, counted.
    void OnRandomSkinOwned(const SkinConfig& skinCfg);
    // The waiting skin earned with a video: owned for good (a trial of it ends here) and worn.
    void OnWatchAdsSkinOwned(const SkinConfig& skinCfg);
    bool CanShowSkinReminder() const;

    // The key box being shown: keys left in it (the box's own three, refilled by a video).
    int currentKeyCount = 0;

    // ---- Run outcome -----------------------------------------------------------------------
};

}  // namespace scrivel
