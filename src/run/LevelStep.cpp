/*
 * Sets up one level widget: Init hides all four state sprites, writes the number, then shows the
 * one sprite that fits the level.
 */
#include "run/LevelStep.h"

#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "player/PlayerMan.h"

namespace scrivel {

void LevelStep::BindFields(engine::FieldBinder& b) {
    b.Field("lblLevel", lblLevel);
    b.Field("sprPassed", sprPassed);
    b.Field("sprDoing", sprDoing);
    b.Field("sprLocked", sprLocked);
    b.Field("sprReward", sprReward);
}

void LevelStep::Init(int level) {
    // Hiding all of them first lets Init be called again with another level without leaving the
    // old sprite on.
    for (auto* r : {&sprPassed, &sprDoing, &sprLocked, &sprReward})
        if (engine::GameObject* go = r->get()) go->SetActive(false);
    if (engine::GameObject* l = lblLevel.get())
        if (auto* text = l->GetComponent<engine::Text>()) text->SetText(std::to_string(level));
    engine::Ref<engine::GameObject>* shown = nullptr;
    // Multiples of five show the reward whether passed or not: at current level 7, level 5 shows
    // the reward, 6 passed, 7 current and 8 locked.
    if (level % 5 == 0) {
        shown = &sprReward;
    } else {
        const int current = PlayerMan::Instance()->GetLevel();
        shown = level < current ? &sprPassed : (level == current ? &sprDoing : &sprLocked);
    }
    if (engine::GameObject* go = shown->get()) go->SetActive(true);
}

}  // namespace scrivel
