#include <gtest/gtest.h>

#include <algorithm>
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
    s.Set("sdk.closeAfterSeconds", 0.3);
    s.Set("sdk.remoteConfigDelay", 0.1);
    s.Set("ads.answerTimeoutSeconds", 5.0);
    s.Set("sdk.remoteConfig", {{"upgrade_data", "b"}});
    if (!logFile.empty()) s.Set("sdk.log", logFile);
    return s;
}

class Platform : public ::testing::Test {
protected:
    explicit Platform(const std::string& policy = "watch") : fx(SdkSettings(policy, LogPath())) {}
    void SetUp() override {
        // Millisecond edges are tested: the clock moves only when a test moves it, and it stands on a
        // whole millisecond (the game's times round to the nearest one, halves to even, so a start
        // half a millisecond in would move some edges by one).
        GameClock::Freeze(std::chrono::floor<std::chrono::milliseconds>(GameClock::Now()));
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
                      // Closed early: the SDK says the video ended and nothing about a reward.
                      VideoCase{"close", true, {"video-begin", "video-end"}, true},
                      VideoCase{"nofill", false, {}, false},
                      // Never answered: only its start is heard (the time-out is tested below).
                      VideoCase{"silent", true, {"video-begin"}, false}),
    [](const ::testing::TestParamInfo<VideoCase>& i) { return std::string(i.param.policy); });

// An ad the SDK never answers for: the game waits out its time-out (5 s here), then goes on as if
// it had ended unwatched, and what the SDK says about it after that changes nothing.
TEST_F(Platform, AnAdThatNeverAnswersIsGivenUpOnAtItsTimeOut) {
    AdsManager& ads = *AdsManager::Instance();
    sdk->SetVideoPolicy("silent");
    sdk->SetInterstitialPolicy("silent");
    engine::LogCapture log;

    ASSERT_TRUE(ads.ShowRewardVideoAd("double"));
    Seconds(4.5f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"video-begin"}));
    EXPECT_FALSE(ads.enabledInterstitialAd) << "the ad still counts as showing";
    Seconds(1.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"video-begin", "not-rewarded", "video-end"}));
    EXPECT_TRUE(ads.enabledInterstitialAd);
    EXPECT_FALSE(ads.awaitingVideo());
    EXPECT_EQ(log.Count("the video gave no answer in 5 s"), 1);
    // The answer comes after all: it is not the game's any more.
    ads.OnVideoAdFinished(R"({"isSkipped":false})");
    ads.OnShowVideoAdEnd();
    EXPECT_EQ(listener.calls.size(), 3u);
    // The player closes the stuck ad; the next video is the SDK's usual one and pays.
    sdk->PressClose();
    ASSERT_EQ(sdk->overlay().kind, DesktopSdk::OverlayKind::None);
    sdk->SetVideoPolicy("watch");
    listener.calls.clear();
    ASSERT_TRUE(ads.ShowRewardVideoAd("double"));
    Seconds(1.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"video-begin", "rewarded", "video-end"}));

    GameClock::Advance(std::chrono::seconds(31));  // past the placement's timer
    ads.DisableInterstitialWithTime(0);
    ads.lastRewardedTime = 0;
    listener.calls.clear();
    bool ended = false;
    ASSERT_TRUE(ads.ShowInterstitial(AdsPlace::Pass, [&] { ended = true; }));
    Seconds(4.5f);
    EXPECT_FALSE(ended);
    Seconds(1.0f);
    EXPECT_TRUE(ended) << "what waited for the ad goes on";
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"interstitial-end:none"}));
    EXPECT_TRUE(ads.enabledInterstitialAd);
    EXPECT_EQ(log.Count("the interstitial gave no answer in 5 s"), 1);
    ads.OnAdFinished(R"({"channelName":"desktop"})");
    EXPECT_EQ(listener.calls.size(), 1u) << "a late finish is dropped";
}

// The random policy: each ad draws its outcome from the run's seed, so the same seed gives the
// same ads, and every outcome a player can meet comes up, for both kinds of ad.
TEST(DesktopSdkOutcomes, RandomOutcomesRepeatFromTheSeed) {
    using Kind = DesktopSdk::OverlayKind;
    const auto Draws = [](unsigned seed) {
        engine::Settings s = SdkSettings("random");
        s.Set("sdk.interstitialPolicy", "random");
        s.Set("sdk.noFillSeconds", 0.5);
        DesktopSdk sdk(s, seed);
        std::vector<std::string> seen;
        for (int ad = 0; ad < 80; ++ad) {
            const bool video = ad % 2 == 0;
            const std::string kind = video ? "video " : "interstitial ";
            if (!sdk.CallStaticReturnInt(video ? "isRewardVideoReady" : "isInterstitialAdReady", {})) {
                seen.push_back(kind + "nofill");
                sdk.Update(0.6f);  // the spell without fill passes
                continue;
            }
            sdk.CallStatic(video ? "showRewardVideoAd" : "showInterstitalAd", {std::string("p")});
            seen.push_back(kind + DesktopSdk::OutcomeName(sdk.overlay().outcome));
            for (int f = 0; f < 60 && sdk.overlay().kind != Kind::None; ++f) sdk.Update(0.05f);
            sdk.PressClose();  // the one that never answers waits for a finger
            EXPECT_EQ(sdk.overlay().kind, Kind::None) << seen.back();
        }
        int drawn = 0;
        for (Kind k : {Kind::Video, Kind::Interstitial})
            for (int o = 0; o < DesktopSdk::kOutcomes; ++o)
                drawn += sdk.Drawn(k, static_cast<DesktopSdk::Outcome>(o));
        EXPECT_EQ(drawn, 80) << "one draw per ad";
        return seen;
    };
    const std::vector<std::string> first = Draws(7);
    EXPECT_EQ(Draws(7), first);
    EXPECT_NE(Draws(8), first);
    for (const char* kind : {"video ", "interstitial "})
        for (const char* outcome : {"watch", "skip", "close", "nofill", "silent"})
            EXPECT_NE(std::find(first.begin(), first.end(), std::string(kind) + outcome), first.end())
                << kind << outcome;
}

// A long run makes thousands of SDK calls a minute: the simulator keeps the newest and counts
// the rest, so memory stays flat however long the game runs.
TEST_F(Platform, TheSimulatorKeepsABoundedRecordOfCalls) {
    const int before = sdk->CountCalls("vibrate");
    for (int i = 0; i < 20'000; ++i) sdk->CallStatic("vibrate", {std::string("light")});
    EXPECT_EQ(sdk->calls().size(), scrivel::DesktopSdk::kKeptCalls);
    EXPECT_EQ(sdk->CountCalls("vibrate"), before + 20'000);
    sdk->CallStatic("showBannerAd", {std::string("bottom")});
    EXPECT_EQ(sdk->calls().back().method, "showBannerAd");
}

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
