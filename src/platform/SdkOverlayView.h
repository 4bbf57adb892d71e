#pragma once
#include <glm/vec2.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class World;
}  // namespace engine

namespace scrivel {

class DesktopSdk;

// The desktop SDK's full-screen ads, drawn. It sits on a canvas of its own, above every other
// canvas, on an object that survives scene loads, and mirrors DesktopSdk::overlay() every frame:
//   - interstitial: the screen dimmed, a mock ad card with the seconds left, a close button;
//   - rewarded video: a full-screen player with the countdown ("奖励视频 5"), a progress bar, a
//     skip button and a close button that works once the countdown has run out;
//   - nothing at all when no ad is showing.
// While an ad shows, a full-screen raycast target takes every touch, so the game beneath never
// sees one. The buttons only press the SDK's own PressSkip() / PressClose(); the SDK decides.
//
// Widget paths (for Input::PressButton): "SdkOverlay/Interstitial/Card/Close",
// "SdkOverlay/Video/Skip", "SdkOverlay/Video/Close".
class SdkOverlayView : public engine::Component {
public:
    static constexpr const char* kObjectName = "SdkOverlay";
    // Above every canvas the game makes (dialogs, effects, debug).
    static constexpr int kSortingOrder = 32767;

    // Makes the view (once; later calls return the same one) when the SDK in use is the desktop
    // simulator. Null when it is another SDK or there is none. The setting "sdk.showAtStart"
    // ("video" or "interstitial") opens that ad as soon as the view exists.
    static SdkOverlayView* CreateIfDesktop(engine::World& world);

    void Awake() override;
    // Twice a frame: after the SDK's timers moved, and after the game may have opened an ad.
    void Update() override { Refresh(); }
    void LateUpdate() override { Refresh(); }
    // Shows what the SDK shows now.
    void Refresh();
    bool showing() const;

    // The texts shown (for the labels and tests): whole seconds left, rounded up.
    static std::string CountdownText(float remaining);
    static std::string TimerText(float remaining);

private:
    static DesktopSdk* Sdk();
    void Build();
    engine::GameObject* BuildInterstitial(engine::GameObject* root);
    engine::GameObject* BuildVideo(engine::GameObject* root);
    // A friendly made-up picture filling `parent` (sky, sun, clouds, hills, stars), clipped to it.
    void BuildPicture(engine::GameObject* parent, glm::vec2 size);

    engine::Ref<engine::GameObject> interstitial_;
    engine::Ref<engine::Text> timerText_;
    engine::Ref<engine::GameObject> video_;
    engine::Ref<engine::Text> countdownText_;
    engine::Ref<engine::Text> hintText_;
    engine::Ref<engine::Image> videoFill_;
    engine::Ref<engine::GameObject> skip_;
    engine::Ref<engine::Button> videoClose_;
    engine::Ref<engine::Image> videoCloseIcon_;
};

}  // namespace scrivel
