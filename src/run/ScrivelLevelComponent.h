#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace scrivel {

// On the root of every level template: the level's finish object.
class ScrivelLevelComponent : public engine::Component {
public:
    engine::Ref<engine::GameObject> success;
    void BindFields(engine::FieldBinder& b) override;
};

}  // namespace scrivel
