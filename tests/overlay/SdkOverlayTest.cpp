// The desktop SDK's ads on screen: the view follows the simulator, its buttons drive it, and
// while an ad shows no touch gets through to the game.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "../support/TestSupport.h"
#include "app/GameComponents.h"
#include "app/GamePrepare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "platform/AdsManager.h"
#include "platform/DesktopSdk.h"
#include "platform/NativeCallBack.h"
#include "platform/SdkOverlayView.h"
#include "platform/SdkSystem.h"

using namespace scrivel;

namespace {

using Kind = DesktopSdk::OverlayKind;
using Message = std::pair<std::string, std::string>;

// The countdown labels and fill amounts expected below follow from these durations, so changing
// one means working those out again.
engine::Settings OverlaySettings(const std::string& log) {
    engine::Settings s;
    s.Set("sdk.videoPolicy", "manual");  // the video waits for a button
    s.Set("sdk.videoSeconds", 5.0);
    s.Set("sdk.interstitialSeconds", 3.0);
    s.Set("sdk.log", log);
    return s;
}

class Overlay : public ::testing::Test {
protected:
    Overlay() : fx(OverlaySettings((dir.path() / "sdk.jsonl").string())) {
        RegisterAllComponents(fx.engine().registry());
        // The cast to DesktopSdk holds because that is the type handed to AddSystem here. The
        // tests need the concrete type for its overlay state and its Press calls.
        sdk = &static_cast<DesktopSdk&>(
            fx.engine().AddSystem<SdkSystem>(std::make_unique<DesktopSdk>(fx.engine().settings())).sdk());
        engine::WindowConfig cfg;
        cfg.mode = engine::DisplayMode::Headless;
        engine::RenderSystem::Install(fx.engine(), cfg);
        input = engine::Input::Current();
        world().CreateGameObject("NativeCallBack")->AddComponent<NativeCallBack>();
        // Comes after the SDK system is added, because CreateIfDesktop returns null when there is
        // no desktop SDK.
        view = SdkOverlayView::CreateIfDesktop(world());
    }
    engine::World& world() { return fx.engine().world(); }
    // Counts 60 frames to the second. Adding 0.5 rounds to the nearest frame, so a product just
    // below a whole number does not lose one: 1.2 seconds give 72 frames.
    void Seconds(float s) { fx.Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // A part counts as shown when Find can reach it by its path, so the tests take a failed lookup
    // to mean that it is not on screen.
    bool Shown(const char* path) { return world().Find(std::string("SdkOverlay/") + path) != nullptr; }
    std::string TextAt(const char* path) {
        engine::GameObject* go = world().Find(std::string("SdkOverlay/") + path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        // The marker keeps a missing object or text component apart from a label that is really
        // empty.
        return t ? t->text() : "<none>";
    }
    // The messages the SDK sent, from its log.
    std::vector<Message> Messages() {
        // Reads the log from the start on each call, so the counts are totals since the fixture
        // was made. A line that is not complete JSON would throw and fail the test.
        std::vector<Message> out;
        std::ifstream in(dir.path() / "sdk.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j["type"] == "message") out.emplace_back(j["method"], j["arg"]);
        }
        return out;
    }
    // Compares the method and the argument as exact text, so spacing and key order in the JSON
    // matter.
    int Count(const Message& m) {
        int n = 0;
        for (const auto& x : Messages()) n += x == m ? 1 : 0;
        return n;
    }
    void ShowVideo() {
        AdsManager::Instance()->ShowRewardVideoAd("test");
        // The SDK opens the video within the call itself. The frame after this check is for the
        // view, which has to catch up before a test looks at its objects.
        ASSERT_EQ(sdk->overlay().kind, Kind::Video);
        fx.Frames(1);
    }

    // Must be declared before fx: members are built in this order, and the settings passed to fx
    // contain a path inside dir. Destruction runs the other way, so the engine is gone before its
    // directory.
    testing_support::TempDir dir;
    testing_support::EngineFixture fx;
    DesktopSdk* sdk = nullptr;
    engine::Input* input = nullptr;
    SdkOverlayView* view = nullptr;
};

// A skipped and a fully watched video send the same method and differ only in the flag, so the
// tests count both.
const Message kSkipped{"onVideoAdFinished", R"({"isSkipped":true})"};
const Message kWatched{"onVideoAdFinished", R"({"isSkipped":false})"};
const Message kInterstitialDone{"onInterstitialAdFinished", R"({"channelName":"desktop"})"};

TEST_F(Overlay, VideoAppearsOnTopAndSkipEndsItSkipped) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(SdkOverlayView::CreateIfDesktop(world()), view) << "one view per process";
    auto* canvas = view->gameObject().GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, SdkOverlayView::kSortingOrder);
    EXPECT_EQ(view->gameObject().home(), engine::ObjectHome::Persistent);
    EXPECT_FALSE(view->showing());
    EXPECT_FALSE(Shown("Video"));

    ShowVideo();
    EXPECT_TRUE(view->showing());
    EXPECT_TRUE(Shown("Video"));
    EXPECT_FALSE(Shown("Interstitial"));
    // One frame has already passed, but the label rounds the remaining time up, so it still shows
    // the full 5.
    EXPECT_EQ(TextAt("Video/Countdown/Label"), "奖励视频 5");
    Seconds(1.5f);
    // About 1.5 of the 5 seconds are gone. The roughly 3.5 left round up to 4.
    EXPECT_EQ(TextAt("Video/Countdown/Label"), "奖励视频 4");
    auto* fill = world().Find("SdkOverlay/Video/Bar/Fill")->GetComponent<engine::Image>();
    // 1.5 / 5 is 0.3. The tolerance of 0.02 equals 0.1 seconds, or 6 frames, and so covers the
    // extra frame run by ShowVideo.
    EXPECT_NEAR(fill->fillAmount, 1.5f / 5.0f, 0.02f);

    ASSERT_TRUE(input->PressButton("SdkOverlay/Video/Skip"));
    fx.Frames(2);
    EXPECT_EQ(Count(kSkipped), 1);
    EXPECT_EQ(Count(kWatched), 0);
    EXPECT_EQ(sdk->overlay().kind, Kind::None);
    // The SDK has already ended the ad; this further frame gives the view time to follow it.
    fx.Frames(1);
    EXPECT_FALSE(view->showing());
    EXPECT_FALSE(Shown("Video"));
}

TEST_F(Overlay, VideoCloseIsRefusedUntilTheCountdownEnds) {
    ShowVideo();
    auto* close = world().Find("SdkOverlay/Video/Close")->GetComponent<engine::Button>();
    EXPECT_FALSE(close->interactable);
    // Pressed early, the button does nothing and the video plays on.
    ASSERT_TRUE(input->PressButton("SdkOverlay/Video/Close"));
    fx.Frames(2);
    view->Refresh();
    // PressButton returned true although the button is not interactable, so its result says
    // nothing about the effect of the press. Only the SDK's state shows that the video went on.
    EXPECT_EQ(sdk->overlay().kind, Kind::Video);
    EXPECT_EQ(Count(kWatched) + Count(kSkipped), 0);
    // Even a click that bypasses the button state is turned down by the SDK.
    close->interactable = true;
    close->Click();
    EXPECT_EQ(sdk->overlay().kind, Kind::Video);
    view->Refresh();
    EXPECT_FALSE(close->interactable) << "the view puts the state back from the SDK";

    // Added to the frames already run, this takes the video past its 5 seconds.
    Seconds(5.0f);
    ASSERT_TRUE(sdk->overlay().closeEnabled);
    EXPECT_TRUE(close->interactable);
    EXPECT_EQ(TextAt("Video/Countdown/Label"), "奖励视频 0");
    EXPECT_EQ(TextAt("Video/Hint"), "奖励已获得，可以关闭");
    EXPECT_FALSE(Shown("Video/Skip")) << "no skipping once the reward is earned";
    ASSERT_TRUE(input->PressButton("SdkOverlay/Video/Close"));
    fx.Frames(2);
    // Closing after the countdown reports a watched video, while the skip button in the test above
    // reports a skipped one.
    EXPECT_EQ(Count(kWatched), 1);
    EXPECT_EQ(Count(kSkipped), 0);
    EXPECT_FALSE(view->showing());
}

TEST_F(Overlay, InterstitialCountsDownAndItsCloseButtonEndsItEarly) {
    sdk->CallStatic("showInterstitalAd", {std::string("Pass")});
    fx.Frames(1);
    EXPECT_TRUE(Shown("Interstitial/Card"));
    EXPECT_FALSE(Shown("Video"));
    EXPECT_EQ(TextAt("Interstitial/Card/Header"), "广告 / Advertisement");
    EXPECT_EQ(TextAt("Interstitial/Card/Picture/Timer/Label"), "3s");
    Seconds(1.2f);
    // 3 - 1.2 leaves about 1.8 seconds, rounded up to 2.
    EXPECT_EQ(TextAt("Interstitial/Card/Picture/Timer/Label"), "2s");
    ASSERT_TRUE(input->PressButton("SdkOverlay/Interstitial/Card/Close"));
    fx.Frames(2);
    EXPECT_EQ(Count(kInterstitialDone), 1);
    EXPECT_LT(sdk->overlay().remaining, 0.001f);
    EXPECT_EQ(sdk->overlay().kind, Kind::None);
    EXPECT_FALSE(view->showing());
    // Runs beyond the ad's original 3 seconds, where a countdown still going would have sent the
    // message a second time.
    Seconds(3.0f);
    EXPECT_EQ(Count(kInterstitialDone), 1) << "ended once, early";
}

TEST_F(Overlay, WhileAnAdShowsNoTouchReachesTheGameOrItsUi) {
    // The game's own UI, on a high canvas, with a button over the whole screen.
    auto* gameCanvas = world().CreateGameObject("Canvas", nullptr, true);
    gameCanvas->AddComponent<engine::Canvas>()->sortingOrder = 5000;
    auto* big = world().CreateGameObject("Big", &gameCanvas->transform(), true);
    auto& rt = static_cast<engine::RectTransform&>(big->transform());
    // Anchors on opposite corners with no size delta stretch the object over its whole parent, so
    // the touches below would land on this button if the overlay let them through.
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({0, 0});
    big->AddComponent<engine::Image>();
    int clicks = 0;
    big->AddComponent<engine::Button>()->AddListener([&] { ++clicks; });

    const glm::vec2 points[] = {{360, 640}, {2, 2}, {718, 1278}, {700, 1200}, {360, 48}};
    // A touch the overlay leaves alone reaches the game's button, and one off the UI reaches the game.
    ASSERT_TRUE(input->PressButton("Canvas/Big"));
    fx.Frames(2);
    EXPECT_EQ(clicks, 1);
    // With the button out of the way a touch hits no UI and must be counted. This is the baseline
    // that gives the zero counts below their meaning.
    big->SetActive(false);
    input->InjectDown(7, {360, 640});
    fx.Frames(1);
    EXPECT_EQ(engine::Input::touchCount(), 1);
    // The finger is lifted before the ads start, as a touch still held would spoil the counts of
    // zero.
    input->InjectUp(7, {360, 640});
    fx.Frames(2);
    big->SetActive(true);

    for (const char* kind : {"video", "interstitial"}) {
        SCOPED_TRACE(kind);
        if (std::string(kind) == "video")
            AdsManager::Instance()->ShowRewardVideoAd("test");
        else
            sdk->CallStatic("showInterstitalAd", {std::string("Pass")});
        fx.Frames(1);
        ASSERT_TRUE(view->showing());
        // Each point gets its own finger number, so no touch can be mistaken for the continuation
        // of an earlier one.
        int finger = 10;
        for (const glm::vec2& p : points) {
            input->InjectDown(finger, p);
            fx.Frames(1);
            EXPECT_EQ(engine::Input::touchCount(), 0) << p.x << "," << p.y;
            // The drag may leave the starting spot or even the screen: {2, 2} moves to {32, -28}.
            // A touch that began on the overlay must stay hidden from the game all the same.
            input->InjectMove(finger, p + glm::vec2(30, -30));
            fx.Frames(1);
            EXPECT_EQ(engine::Input::touchCount(), 0);
            input->InjectUp(finger, p + glm::vec2(30, -30));
            fx.Frames(1);
            EXPECT_EQ(engine::Input::touchCount(), 0);
            ++finger;
        }
        // The single click is the one made before any ad was shown.
        EXPECT_EQ(clicks, 1) << "the game's button never heard of them";
        EXPECT_FALSE(input->PressButton("Canvas/Big")) << "covered by the overlay";
        // Let it end the normal way before the next kind.
        if (std::string(kind) == "video") {
            // The video has to end by skipping, because closing is refused until its countdown is
            // over. An interstitial can be closed straight away.
            sdk->PressSkip();
        } else {
            sdk->PressClose();
        }
        fx.Frames(1);
        EXPECT_FALSE(view->showing());
    }
}

TEST(OverlayBoot, MadeAtBootOnlyForTheDesktopSdkAndKeptAcrossScenes) {
    {
        testing_support::EngineFixture fx;
        RegisterAllComponents(fx.engine().registry());
        fx.engine().AddSystem<SdkSystem>(std::make_unique<NullSdk>());
        EXPECT_EQ(SdkOverlayView::CreateIfDesktop(fx.engine().world()), nullptr);
    }
    {
        testing_support::EngineFixture fx;
        EXPECT_EQ(SdkOverlayView::CreateIfDesktop(fx.engine().world()), nullptr) << "no SDK at all";
    }
    GamePrepare::ResetForTests();
    testing_support::EngineFixture fx;
    RegisterAllComponents(fx.engine().registry());
    fx.engine().AddSystem<SdkSystem>(std::make_unique<DesktopSdk>(fx.engine().settings()));
    ASSERT_TRUE(fx.engine().scenes().LoadScene("EntryScene"));
    // These 60 frames give the boot time to move from the entry scene to the game scene by itself.
    // The test never calls CreateIfDesktop on this engine, so a view found afterwards was made
    // during boot and survived the change of scene.
    fx.Frames(60);
    EXPECT_EQ(fx.engine().scenes().activeSceneName(), "Scrivel_GameScene");
    EXPECT_EQ(fx.engine().world().FindObjectsOfType<SdkOverlayView>(true).size(), 1u);
    EXPECT_NE(fx.engine().world().Find("SdkOverlay"), nullptr);
}

TEST(OverlayBoot, ShowAtStartOpensTheNamedAd) {
    const std::pair<const char*, Kind> cases[] = {{"video", Kind::Video},
                                                  {"interstitial", Kind::Interstitial}};
    for (auto [name, kind] : cases) {
        engine::Settings s;
        // Has to be set before the fixture is built, since the SDK is constructed from the
        // engine's settings.
        s.Set("sdk.showAtStart", name);
        testing_support::EngineFixture fx(s);
        auto& sdk = static_cast<DesktopSdk&>(
            fx.engine().AddSystem<SdkSystem>(std::make_unique<DesktopSdk>(fx.engine().settings())).sdk());
        auto* view = SdkOverlayView::CreateIfDesktop(fx.engine().world());
        ASSERT_NE(view, nullptr);
        // No frame has run yet, so the ad must be open, and the view showing it, as soon as the
        // view exists.
        EXPECT_EQ(sdk.overlay().kind, kind) << name;
        EXPECT_TRUE(view->showing()) << name;
    }
    // Created ahead of the engine so that no message about the setting can be missed.
    engine::LogCapture log;
    engine::Settings s;
    s.Set("sdk.showAtStart", "banner");
    testing_support::EngineFixture fx(s);
    auto& sdk = static_cast<DesktopSdk&>(
        fx.engine().AddSystem<SdkSystem>(std::make_unique<DesktopSdk>(fx.engine().settings())).sdk());
    SdkOverlayView::CreateIfDesktop(fx.engine().world());
    // A name that is neither of the two ads opens nothing and is reported once, with the setting's
    // name in the message.
    EXPECT_EQ(sdk.overlay().kind, Kind::None);
    EXPECT_EQ(log.Count("sdk.showAtStart"), 1);
}

}  // namespace
