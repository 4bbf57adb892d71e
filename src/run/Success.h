#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace scrivel {

// The finish: at run start it lays out the multiplier steps over 20 units behind it.
class Success : public engine::Component {
public:
    engine::Ref<engine::GameObject> bg;

    void BindFields(engine::FieldBinder& b) override;
    void Init();
    // Steps built so far (Init builds them once).
    int stepCount() const { return built_; }

private:
    int built_ = 0;
};

}  // namespace scrivel
