#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class Image;
}

namespace scrivel {

struct SkinConfig;

// The full skin-progress bar hands over the waiting skin for a rewarded video ("SkinUnlock").
class ScrivelGetSkinComponent : public DialogComponent {
public:
    engine::Ref<engine::Image> skin;
    std::function<void()> closeAction;

    // When the view cannot be made, `closeAction` runs at once.
    static ScrivelGetSkinComponent* CreateAndPop(std::function<void()> closeAction);
    void BindFields(engine::FieldBinder& b) override;
    void Init(std::function<void()> action);
    void WatchClicked();
    void CloseClicked();
    void Close() override;

private:
    int skinId_ = 0;
};

}  // namespace scrivel
