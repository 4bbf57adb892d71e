#pragma once
#include "config/DailyBonusConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace scrivel {

// One day of the daily-bonus calendar.
class ScrivelDailyBonusItemComponent : public engine::Component {
public:
    engine::Ref<engine::Image> spBlack, spItem, spClaimed, spToday;
    engine::Ref<engine::Text> lblCount, lblDay;
    DailyBonusConfig dailyBonusCfg;

    void BindFields(engine::FieldBinder& b) override;
    // `current` marks today's cell.
    void InitWith(const DailyBonusConfig& data, int day, bool current, bool claimed);
};

}  // namespace scrivel
