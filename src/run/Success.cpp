/*
 * Lays the finish steps end to end over a fixed 20 units, so a bought step makes them all thinner,
 * not the finish longer. Init clones the step template under this object, lets each Step set
 * itself up, then fits the background to the row.
 */
#include "run/Success.h"

#include "app/AppConstant.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "player/PlayerMan.h"
#include "run/Step.h"

namespace scrivel {

void Success::BindFields(engine::FieldBinder& b) {
    b.Field("bg", bg);
}

void Success::Init() {
    // If the very first template failed to load, built_ is still 0 and a later call tries again.
    if (built_ > 0) return;
    const int bought = PlayerMan::Instance()->GetUpgradeCount(UpgradeType::RewardCount);
    const int n = bought + 10;
    engine::Log::Info("finish steps:" + std::to_string(n) +
                      ", reward count upgraded count:" + std::to_string(bought));
    // With none bought, n is 10 and c is 2; with 10 bought, n is 20 and c is 1.
    const float c = 20.0f / static_cast<float>(n);
    const std::string path = AppConstant::GamePrefix + "Prefabs/LevelItems/Step";
    for (int index = 1; index <= n; ++index) {
        engine::GameObject* go = engine::Prefab::Instantiate(path, &transform());
        if (!go) {
            engine::Log::Error("Success: no finish step template " + path);
            break;
        }
        go->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        go->transform().SetLocalScale(glm::vec3(1.0f));
        // Steps are placed by their centre: with c = 2, step 1 sits at z 1.35 and step 2 at 3.35.
        go->transform().SetLocalPosition(
            glm::vec3(0.0f, 0.0f, 0.35f + c * 0.5f + c * static_cast<float>(index - 1)));
        if (auto* st = go->GetComponent<Step>()) st->Init(index, c);
        ++built_;
    }
    if (engine::GameObject* b = bg.get()) {
        // Comes to 10 for every n, even when the loop stopped early.
        const float half = c * static_cast<float>(n) * 0.5f;
        b->transform().SetLocalScale(glm::vec3(1.0f, 1.0f, half));
        b->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, half));
    }
}

}  // namespace scrivel
