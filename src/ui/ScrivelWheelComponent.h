#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/RewardConfig.h"
#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"
#include "ui/Wheel.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace scrivel {

// The lucky wheel: six sectors from the wheel table, a weighted draw made before the wheel moves, an
// eased five-second spin that stops on the drawn sector, the prize, and another spin for a video.
// From the start of a spin until its prize has been handed over nothing else can be pressed, so the
// prize is always the sector the wheel shows.
class ScrivelWheelComponent : public DialogComponent {
public:
    static constexpr float WHEEL_TIME = 5.0f;
    static constexpr float WHEEL_ITEM_ANGLE = 60.0f;
    static constexpr int WHEEL_COUNT = 6;
    // The fewest seconds between two ticks of the pointer.
    static constexpr float TICK_INTERVAL = 0.04f;

    engine::Ref<engine::GameObject> ndWheel;
    std::vector<engine::Ref<engine::Image>> wheelIcons;
    std::vector<engine::Ref<engine::Text>> wheelNums;
    engine::Ref<engine::Button> btnVideo, btnClose;

    engine::Ref<Wheel> wheel;
    int wheelConfig = -1;  // the drawn row's place in the wheel table
    bool wheeled = false;
    std::function<void()> startWheelCallback;
    std::function<void(bool)> closeCallback;
    float eplipsedTime = 0.0f;
    float wheelSpinTime = 0.0f;

    // `s` runs at the start of every spin; `c` hears whether a prize was shown when the wheel closes.
    static ScrivelWheelComponent* CreateAndPop(std::function<void()> s, std::function<void(bool)> c);

    void BindFields(engine::FieldBinder& b) override;
    void InitWith(std::function<void()> s, std::function<void(bool)> c);
    // The shared wheel table (a skin sector with no skin left becomes 500 diamonds in it).
    static std::vector<RewardConfig>& WheelList();
    void RefreshWheel(int row);
    int GetRandomWheel() const;
    void StartWheel();
    void OnRotateEnd();
    void OnShowReward();
    bool IsRewardedVideoReady() const;
    void UpdateWheelItems() {}
    // Between the start of a spin and the end of its prize dialog (or while a video is asked for).
    bool busy() const { return busy_; }

    void RewardedVideoClicked();
    void CloseClicked();
    void Close() override;
    bool OnBackPressed() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetBusy(bool busy);
    bool busy_ = false;
    bool closed_ = false;
    int lastTickSector_ = 0;
};

}  // namespace scrivel
