#pragma once
#include "engine/core/Component.h"

namespace scrivel {

// A finish step's block: the multiplier the run gets when the pencil reaches it.
class MultiReward : public engine::Component {
public:
    int multiIndex = 1;
    void BindFields(engine::FieldBinder& b) override;
    void Init(int index) { multiIndex = index; }
};

}  // namespace scrivel
