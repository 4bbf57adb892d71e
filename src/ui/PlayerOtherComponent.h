#pragma once
#include "app/AppName.h"
#include "engine/core/Component.h"

namespace scrivel {

// "Play another title": a button handler in a template. It shows only when the catalogue has a
// title other than this one whose game ships with this build.
class PlayerOtherComponent : public engine::Component {
public:
    AppName excludeAppName = AppName::None;
    void BindFields(engine::FieldBinder& b) override;
    void Awake() override;
    void OnPlayOtherClicked();
    static bool AnotherTitleAvailable();
};

}  // namespace scrivel
