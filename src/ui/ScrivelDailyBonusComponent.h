#pragma once
#include <map>
#include <string>
#include <vector>

#include "config/DailyBonusConfig.h"
#include "config/ItemConfig.h"
#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

namespace scrivel {

// The seven-day login calendar: the days of the cycle already claimed, today's prize once a day,
// and a toggle that turns the claim into a video claim (double, or 200 diamonds more on a skin day).
class ScrivelDailyBonusComponent : public DialogComponent {
public:
    static constexpr int DAY_COUNT = 7;
    static constexpr int SKIN_DAY_EXTRA_DIAMONDS = 200;

    engine::Ref<engine::Button> btnClaim;
    engine::Ref<engine::Text> lblDoubleTips;
    engine::Ref<engine::Toggle> toggle;
    std::vector<engine::Ref<engine::GameObject>> dailyBonusNodes;
    std::vector<DailyBonusConfig> configs;
    bool claimed = false;
    int curConfig = -1;  // today's row in configs

    static ScrivelDailyBonusComponent* CreateAndPop();

    void BindFields(engine::FieldBinder& b) override;
    void InitWith();
    // Today's place in the seven-day cycle, 1 … 7.
    static int CycleDay(int consecutiveLoginDays);
    // Today's prize as handed over: a COINS day pays its amount in diamonds, the game's one currency.
    ItemConfig TodayReward() const;
    void ClaimClicked();
    void CloseClicked();
    void SetClaimed();
    void PopupClaimReward(const ItemConfig& config, std::function<void()> callback);

private:
    // False (logged) when `item` would grant nothing: the day is then not marked claimed.
    bool Grantable(const ItemConfig& item) const;
    void FinishClaim();
};

}  // namespace scrivel
