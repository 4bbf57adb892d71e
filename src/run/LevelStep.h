#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace scrivel {

// One widget of the start screen's row of five levels: passed, current, locked or reward.
class LevelStep : public engine::Component {
public:
    engine::Ref<engine::GameObject> lblLevel, sprPassed, sprDoing, sprLocked, sprReward;

    void BindFields(engine::FieldBinder& b) override;
    void Init(int level);
};

}  // namespace scrivel
