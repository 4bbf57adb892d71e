#pragma once
#include <functional>
#include <optional>

#include "app/TTEvent.h"
#include "config/SkinConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace scrivel {

// One cell of a skin page: the skin's picture when owned (a lock when not), a frame around the skin
// being worn, and a tap that wears an owned skin.
class ScrivelSkinItemComponent : public engine::Component {
public:
    engine::Ref<engine::Image> spSelect, spSkin, spLock;
    std::optional<SkinConfig> skinConfig;
    int itemIndex = 0;

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void OnDestroy() override;

    void Init(const SkinConfig& config, int idx);
    void Refresh();
    bool IsOwned() const;
    void SkinClicked();
    void HideSelect();
    void ShowSelectedAnim();
    // Shows the frame for `delayTime` seconds, then hides it and calls `callback`.
    void ShowSelectAnim(float delayTime, std::function<void()> callback);
    void OnUpdateSkin(const TTEvent& e);
};

}  // namespace scrivel
