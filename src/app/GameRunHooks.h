#pragma once
#include "run/RunHooks.h"

namespace scrivel {

// The run's view of the game: the stored player record, the tables and the A/B group, the
// localization table. Installed at boot, so every run plays on the real record.
class GameRunHooks : public RunHooks {
public:
    int GetLevel() override;
    void SetLevel(int level) override;
    int GetUpgradeCount(int type) override;
    int GetCurrentSkinId() override;
    void SetSkinGuided() override;
    int GetDiamonds() override;
    RunLevelConfig GetLevelConfig(int level) override;
    int GetMaxLevel() override;
    float GetUpgrade(int type, int count) override;
    void ReloadABTest() override;
    bool NoneUpgradeGroup() override;
    bool IsNewGroup() override;
    std::string Term(const std::string& key) override;
    // Until the result dialog exists: a won run's diamonds are credited (run diamonds × the finish
    // multiplier, as the dialog's plain claim does), then the next run starts.
    void ShowResult(bool win, int levelId, int gold, float multi,
                    std::function<void(bool)> onRevive) override;
};

}  // namespace scrivel
