#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "../support/TestSupport.h"
#include "app/AppConstant.h"
#include "app/GameComponents.h"
#include "app/GamePrepare.h"
#include "engine/core/Log.h"
#include "platform/AdsManager.h"
#include "platform/AnalyseManager.h"
#include "platform/DesktopSdk.h"
#include "platform/NativeCallBack.h"
#include "platform/SdkSystem.h"
#include "util/GameClock.h"
#include "util/Utils.h"

using namespace scrivel;

namespace {

struct RecordingListener : IAdListener {
    std::vector<std::string> calls;
    void OnRewardedVideoFinished(bool r) override { calls.push_back(r ? "rewarded" : "not-rewarded"); }
    void OnInterstitialAdEnd(const std::string& c) override { calls.push_back("interstitial-end:" + c); }
    void OnShowVideoAdBegin() override { calls.push_back("video-begin"); }
    void OnShowVideoAdEnd() override { calls.push_back("video-end"); }
};

engine::Settings SdkSettings(const std::string& policy, const std::string& logFile = "") {
    engine::Settings s;
    s.Set("sdk.videoPolicy", policy);
    s.Set("sdk.videoSeconds", 0.5);
    s.Set("sdk.interstitialSeconds", 0.3);
    s.Set("sdk.skipAfterSeconds", 0.2);
    s.Set("sdk.remoteConfigDelay", 0.1);
    s.Set("sdk.remoteConfig", {{"upgrade_data", "b"}});
    if (!logFile.empty()) s.Set("sdk.log", logFile);
    return s;
}

class Platform : public ::testing::Test {
protected:
    explicit Platform(const std::string& policy = "watch") : fx(SdkSettings(policy, LogPath())) {}
    void SetUp() override {
        // Millisecond edges are tested: the clock moves only when a test moves it.
        GameClock::Freeze(GameClock::Now());
        RegisterAllComponents(fx.engine().registry());
        sdk = &static_cast<DesktopSdk&>(
            fx.engine().AddSystem<SdkSystem>(std::make_unique<DesktopSdk>(fx.engine().settings())).sdk());
        auto* go = fx.engine().world().CreateGameObject("NativeCallBack");
        go->AddComponent<NativeCallBack>();
        AppConstant::ScenePrefix = "Scrivel_";
        AppConstant::CurrentGameName = "Scrivel";
        AdsManager::Instance()->SetAdListener(&listener);
        AdsManager::Instance()->Init(30);
    }
    void TearDown() override {
        AdsManager::Instance()->SetAdListener(nullptr);
        GameClock::Reset();
    }
    // This test's own SDK log.
    std::string LogPath() const { return (logDir.path() / "sdk.jsonl").string(); }
    void Seconds(float s) { fx.Frames(static_cast<int>(s * 60.0f) + 1); }

    testing_support::TempDir logDir;  // before fx, which opens the log in it
    testing_support::EngineFixture fx;
    DesktopSdk* sdk = nullptr;
    RecordingListener listener;
};

TEST_F(Platform, TrackEventPrefixesAndWritesCompactJsonInOrder) {
    engine::LogCapture log;
    AnalyseManager::Instance()->TrackEvent("Wheel", EventParams{});
    AnalyseManager::Instance()->TrackEvent("LevelFail", {{"level", "3"}, {"level-3", "45"}});
    AnalyseManager::Instance()->TrackEvent("Common_EnterGame", {{"name", "Scrivel"}}, true);
    EXPECT_EQ(log.Count("trackEvent:Scrivel_Wheel,param:{}"), 1);
    EXPECT_EQ(log.Count(R"(trackEvent:Scrivel_LevelFail,param:{"level":"3","level-3":"45"})"), 1);
    EXPECT_EQ(log.Count(R"(trackEvent:Common_EnterGame,param:{"name":"Scrivel"})"), 1);
    ASSERT_EQ(sdk->CountCalls("trackEvent"), 3);
    EXPECT_EQ(std::get<std::string>(sdk->calls().back().args[0]), "Common_EnterGame");
}

TEST_F(Platform, InterstitialShowsOverAnOverlayAndReportsItsEnd) {
    engine::LogCapture log;
    GameClock::Advance(std::chrono::seconds(31));  // past the 30 s placement timer
    bool ended = false;
    ASSERT_TRUE(AdsManager::Instance()->ShowInterstitial(AdsPlace::Refresh, [&] { ended = true; }));
    EXPECT_EQ(log.Count("AdsManager showInterstitial place:Pass showed"), 1);
    EXPECT_EQ(log.Count(R"(trackEvent:Scrivel_WatchISSourceStart,param:{"name":"pass","game":"Scrivel"})"),
              1);
    EXPECT_EQ(log.Count(R"(trackEvent:WatchISSourceStart,param:{"name":"pass","game":"Scrivel"})"), 1);
    EXPECT_EQ(sdk->overlay().kind, DesktopSdk::OverlayKind::Interstitial);
    EXPECT_FALSE(AdsManager::Instance()->ShowInterstitial(AdsPlace::Pass, nullptr)) << "one at a time";
    Seconds(0.5f);
    EXPECT_TRUE(ended);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"interstitial-end:desktop"}));
    EXPECT_TRUE(AdsManager::Instance()->enabledInterstitialAd);
}

TEST_F(Platform, InterstitialPolicyTimings) {
    AdsManager& ads = *AdsManager::Instance();
    struct Case {
        std::int64_t sinceLastShow, sinceInterstitial, sinceRewarded;
        bool shown;
    } cases[] = {
        {30000, 10000, 10000, true},  // elapsed equal to the interval passes
        {29999, 10000, 10000, false}, {40000, 4999, 10000, false}, {40000, 5000, 10000, true},
        {40000, 10000, 4999, false},  {40000, 10000, 5000, true},
    };
    for (const auto& c : cases) {
        const std::int64_t now = Utils::GetCurrentTime();
        ads.enabledInterstitialAd = true;
        ads.disableInterstitialTime = 0;
        ads.adPlaceMap[AdsPlace::Pass].lastShowTime = now - c.sinceLastShow;
        ads.lastInterstitialTime = now - c.sinceInterstitial;
        ads.lastRewardedTime = now - c.sinceRewarded;
        EXPECT_EQ(ads.ShowInterstitial(AdsPlace::Home, nullptr), c.shown)
            << c.sinceLastShow << "/" << c.sinceInterstitial << "/" << c.sinceRewarded;
        Seconds(0.5f);  // let a shown one finish
    }
}

// What a rewarded video does under each answer of the SDK.
struct VideoCase {
    const char* policy;
    bool ready;
    std::vector<std::string> heard;
    bool blocksInterstitials;  // for ten seconds after the video ends
};

void PrintTo(const VideoCase& c, std::ostream* os) {
    *os << c.policy;
}

class VideoPolicy : public Platform, public ::testing::WithParamInterface<VideoCase> {
protected:
    VideoPolicy() : Platform(GetParam().policy) {}
};

TEST_P(VideoPolicy, RewardAndInterstitialBlock) {
    const VideoCase& c = GetParam();
    AdsManager& ads = *AdsManager::Instance();
    EXPECT_EQ(ads.IsRewardVideoReady(), c.ready);
    ads.ShowRewardVideoAd("double");
    Seconds(1.0f);
    EXPECT_EQ(listener.calls, c.heard);
    EXPECT_EQ(sdk->CountCalls("showRewardVideoAd"), c.ready ? 1 : 0);
    EXPECT_EQ(ads.IsInterstitialDisabled(), c.blocksInterstitials);
    GameClock::Advance(std::chrono::milliseconds(9999));
    EXPECT_EQ(ads.IsInterstitialDisabled(), c.blocksInterstitials);
    GameClock::Advance(std::chrono::milliseconds(2));
    EXPECT_FALSE(ads.IsInterstitialDisabled());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, VideoPolicy,
    ::testing::Values(VideoCase{"watch", true, {"video-begin", "rewarded", "video-end"}, true},
                      VideoCase{"skip", true, {"video-begin", "not-rewarded", "video-end"}, true},
                      VideoCase{"nofill", false, {}, false}),
    [](const ::testing::TestParamInfo<VideoCase>& i) { return std::string(i.param.policy); });

// Intervals come from the server in seconds; in milliseconds they stop at the end of the range.
TEST_F(Platform, IntervalsBeyondTheIntRangeSaturate) {
    AdsManager& ads = *AdsManager::Instance();
    ads.Init(2'147'484);
    EXPECT_EQ(ads.adPlaceMap[AdsPlace::Pass].interval, INT_MAX);
    ads.SetAdInterval(-2'147'484);
    EXPECT_EQ(ads.adPlaceMap[AdsPlace::Pass].interval, INT_MIN);
    ads.SetAdInterval(20);
    EXPECT_EQ(ads.adPlaceMap[AdsPlace::Pass].interval, 20'000);
}

TEST_F(Platform, MalformedMessagesWarnOnceAndUseDefaults) {
    // A video message that is not the JSON it should be never counts as earned; an interstitial
    // message only loses its channel name.
    struct Case {
        std::string text;
        bool interstitialWarns;
    } cases[] = {{"not json", true},
                 {"[1,2]", true},
                 {"{}", false},
                 {R"({"isSkipped":"yes"})", false},
                 {R"({"isSkipped":true,"n":1e999})", true},
                 {"{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}", true}};
    for (const auto& c : cases) {
        {
            engine::LogCapture log;
            EXPECT_FALSE(NativeCallBack::ParseVideo(c.text).earned()) << c.text;
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.text;
        }
        engine::LogCapture log;
        EXPECT_EQ(NativeCallBack::ParseInterstitial(c.text).channelName, "") << c.text;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.interstitialWarns ? 1 : 0) << c.text;
    }
    EXPECT_TRUE(NativeCallBack::ParseVideo(R"({"isSkipped":true})").isSkipped);
    EXPECT_FALSE(NativeCallBack::ParseVideo(R"({"isSkipped":true})").earned());
    EXPECT_TRUE(NativeCallBack::ParseVideo(R"({"isSkipped":false})").earned());
}

TEST_F(Platform, BannersRemoteConfigDeviceAndTheSdkLog) {
    AdsManager& ads = *AdsManager::Instance();
    ads.ShowBannerAd("bottom");
    ads.ShowBannerAd("bottom");
    EXPECT_EQ(sdk->CountCalls("showBannerAd"), 1) << "a shown banner is not asked for again";
    EXPECT_TRUE(ads.IsShowBannerAds("bottom"));
    ads.RemoveBannerAd("bottom");
    EXPECT_FALSE(ads.IsShowBannerAds("bottom"));
    EXPECT_EQ(sdk->CallStaticReturnStr("getRemoteConfig", {std::string("upgrade_data")}), "")
        << "not ready yet";
    Seconds(0.2f);
    EXPECT_EQ(sdk->CallStaticReturnInt("isRemoteConfigReady", {}), 1);
    EXPECT_EQ(sdk->CallStaticReturnStr("getRemoteConfig", {std::string("upgrade_data")}), "b");
    EXPECT_EQ(sdk->CallStaticReturnStr("getVersion", {}), SCRIVEL_VERSION);
    std::ifstream in(LogPath());
    std::string line;
    std::vector<std::string> logged;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        ASSERT_TRUE(j.contains("t"));
        logged.push_back(j["type"].get<std::string>() + " " + j["method"].get<std::string>());
    }
    // Every call of this test and the one message, in the order they happened.
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "call isShowBannerAd", "call showBannerAd", "call isShowBannerAd",
                          "call isShowBannerAd", "call removeBannerAd", "call isShowBannerAd",
                          "call getRemoteConfig", "message onRemoteConfigReceived",
                          "call isRemoteConfigReady", "call getRemoteConfig", "call getVersion"}));
}

}  // namespace
