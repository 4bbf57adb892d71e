#pragma once
#include "app/TTEvent.h"
#include "engine/core/Component.h"

namespace scrivel {

// The native-ad strip of a view: asked for while no dialog covers the view, taken down while one
// does, and when the view goes.
class NativeAdsComponent : public engine::Component {
public:
    static constexpr const char* PLACEMENT = "ads";
    int offsetY = 0;
    int popedCount = 0;

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void OnDestroy() override;
    void OnDialogPoped(const TTEvent& e);
    void OnDialogClosed(const TTEvent& e);
};

}  // namespace scrivel
