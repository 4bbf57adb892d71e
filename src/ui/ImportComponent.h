#pragma once
#include "app/PromCfg.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace scrivel {

// The cross-promotion icon: shown only while the catalogue has cross promotion open, which it
// never has in this title.
class ImportComponent : public engine::Component {
public:
    float deltaTime = 0.0f;
    float lastChangeTime = 0.0f;
    engine::Ref<engine::Image> icon;
    PromCfg currentCfg;
    bool stopped = false;
    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
};

}  // namespace scrivel
