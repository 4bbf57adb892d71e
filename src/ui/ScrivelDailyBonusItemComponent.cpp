/*
 * Fills one calendar cell from what the dialog passes in: state marks, prize picture, count and
 * day title. It works out neither the day nor the claim, so the caller must settle both first.
 */
#include "ui/ScrivelDailyBonusItemComponent.h"

#include "app/AppConstant.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace scrivel {

void ScrivelDailyBonusItemComponent::BindFields(engine::FieldBinder& b) {
    b.Field("spBlack", spBlack);
    b.Field("spItem", spItem);
    b.Field("spClaimed", spClaimed);
    b.Field("spToday", spToday);
    b.Field("lblCount", lblCount);
    b.Field("lblDay", lblDay);
}

void ScrivelDailyBonusItemComponent::InitWith(const DailyBonusConfig& data, int day, bool current,
                                              bool claimed) {
    dailyBonusCfg = data;
    engine::Log::Info("daily bonus item day:" + std::to_string(day) +
                      ", claimed:" + (claimed ? "True" : "False"));
    // Two marks follow claimed, while the today mark follows current alone; today's cell after a
    // claim therefore shows all three.
    if (spBlack) spBlack->gameObject().SetActive(claimed);
    if (spClaimed) spClaimed->gameObject().SetActive(claimed);
    if (spToday) spToday->gameObject().SetActive(current);
    if (spItem) {
        const ItemConfig item = data.CreateItemCfg();
        // The size is fitted only if the prize has a sprite and that sprite could be set.
        if (const auto sprite = item.GetSpriteName();
            sprite && spItem->SetSprite(AppConstant::GamePrefix + sprite->atlas, sprite->name)) {
            spItem->SetNativeSize();
        }
        // The scale works on top of the native size: a skin picture 200 units wide appears 70
        // wide. Types not named here keep the scale the object already has.
        if (data.type == ItemType::SKIN)
            spItem->transform().SetLocalScale(glm::vec3(0.35f));
        else if (data.type == ItemType::EGG_SKIN || data.type == ItemType::WALL_SKIN)
            spItem->transform().SetLocalScale(glm::vec3(0.6f));
    }
    if (lblCount) lblCount->SetText("x" + std::to_string(data.count));
    if (lblDay) lblDay->SetText(engine::Engine::Get().localization().Format("day_title", day));
}

}  // namespace scrivel
