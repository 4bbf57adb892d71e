#pragma once
#include "app/TTEvent.h"
#include "config/UpgradeType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace scrivel {

// One upgrade button of the run screen's start panel: its level, the price of the next level, and
// a press that buys it for diamonds or, when they do not reach, for a video. At the last level it
// shows the full mark and cannot be pressed.
class UpgradeItem : public engine::Component {
public:
    enum class Face { Diamond, WatchAds, Full };

    engine::Ref<engine::Text> lblName;
    engine::Ref<engine::Image> lblIcon;
    engine::Ref<engine::GameObject> ndDiamond, ndWatchAds, ndUpgradeFull;
    engine::Ref<engine::Text> lblDiamond, lblLevel;
    engine::Ref<engine::GameObject> ndAnim, ndUpgrade;
    engine::Ref<engine::Button> button;
    UpgradeType upgradeType = UpgradeType::RewardCount;
    int costDiamonds = 0;

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void OnDestroy() override;

    void Init(UpgradeType type);
    void Refresh();
    bool IsDiamondEnough() const;
    void PlayClickAnim();
    void OnUpgradeClicked();
    void OnUpdateDiamonds(const TTEvent& e);
    Face face() const { return face_; }

private:
    Face face_ = Face::Diamond;
};

}  // namespace scrivel
