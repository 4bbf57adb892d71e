/*
 * Checks how the application starts, reacts to pause and resume, and shows loading progress, using
 * a real engine fixture with the desktop SDK plugged in. Most tests create a component or load a
 * scene, advance a number of frames and then inspect the world, the captured log or the calls the
 * SDK recorded. The fixture's setup must register the components and add the SDK before a test
 * body loads any scene. The device-memory check needs none of that and runs without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../support/TestSupport.h"
#include "app/GameComponents.h"
#include "app/GamePrepare.h"
#include "app/LoadingResourcesScene.h"
#include "app/LoadingScene.h"
#include "app/LogicMan.h"
#include "app/TTEventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "platform/DesktopSdk.h"
#include "platform/SdkSystem.h"

using namespace scrivel;

namespace {

class Boot : public ::testing::Test {
protected:
    void SetUp() override {
        GamePrepare::ResetForTests();
        RegisterAllComponents(fx.engine().registry());
        // The downcast is valid because the system was given a DesktopSdk on this very line. The
        // system keeps ownership and the pointer is only borrowed for reading recorded calls.
        sdk = &static_cast<DesktopSdk&>(
            fx.engine().AddSystem<SdkSystem>(std::make_unique<DesktopSdk>(fx.engine().settings())).sdk());
    }
    // The scheduled notifications as the SDK received them: seconds, text, action, badge.
    std::vector<SdkArgs> Scheduled() const {
        std::vector<SdkArgs> out;
        // Recorded order is kept, so an index into the result is the position in which the
        // notification was scheduled.
        for (const auto& c : sdk->calls())
            if (c.method == "scheduleNotification") out.push_back(c.args);
        return out;
    }
    DesktopSdk* sdk = nullptr;
    testing_support::EngineFixture fx;
};

// A minimal singleton that counts its initialisations, so a test can tell one set-up from several.
class Counter : public SceneSingleton<Counter> {
public:
    int inits = 0;

protected:
    void SingletonInit() override { ++inits; }
};

TEST_F(Boot, SingletonCreatedOnDemandSurvivesLoadsAndDuplicateRemovesItself) {
    Counter* c = Counter::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->inits, 1) << "SingletonInit runs before Instance returns";
    EXPECT_EQ(c->gameObject().home(), engine::ObjectHome::Hidden);
    // Adding the component by hand bypasses Instance(), which is how a second copy can come about.
    // Its object must already be marked destroyed when AddComponent returns, with no frame in
    // between.
    auto* dup = fx.engine().world().CreateGameObject("Dup");
    dup->AddComponent<Counter>();
    EXPECT_TRUE(dup->destroyed()) << "a second instance destroys its own object";
    ASSERT_TRUE(fx.engine().scenes().LoadScene("Scrivel_GameScene"));
    EXPECT_EQ(Counter::Instance(), c);
}

TEST_F(Boot, EntrySceneBootsOnceAndLoadsTheGameScene) {
    // The capture starts before the first load so that the final count of one covers both loads of
    // the entry scene.
    engine::LogCapture log;
    ASSERT_TRUE(fx.engine().scenes().LoadScene("EntryScene"));
    fx.Frames(60);
    EXPECT_EQ(fx.engine().scenes().activeSceneName(), "Scrivel_GameScene");
    EXPECT_TRUE(LogicMan::Instance()->started);
    EXPECT_NE(fx.engine().world().Find("NativeCallBack"), nullptr);
    // A second boot component in a later load does nothing.
    ASSERT_TRUE(fx.engine().scenes().LoadScene("EntryScene"));
    fx.Frames(60);
    EXPECT_EQ(log.Count("GamePrepare: boot"), 1);
}

TEST_F(Boot, PauseTwiceHidesOnceAndSchedulesFourteenNotifications) {
    engine::LogCapture log;
    auto* go = fx.engine().world().CreateGameObject("Boot");
    auto* boot = go->AddComponent<GamePrepare>();
    int hides = 0, shows = 0;
    auto* d = TTEventDispatcher::Instance();
    // Listeners are attached before any pause call, so the counters see each event the component
    // sends in this test.
    d->AddEventListener("GameHide", TTListenerSelector(go, "h", [&](const TTEvent&) { ++hides; }));
    d->AddEventListener("GameShow", TTListenerSelector(go, "s", [&](const TTEvent&) { ++shows; }));
    boot->OnApplicationPause(false);  // resume without a pause: nothing
    EXPECT_EQ(shows, 0);
    boot->OnApplicationPause(true);
    // The repeated pause must neither send a second hide event nor add another batch, which would
    // make 28 notifications below.
    boot->OnApplicationPause(true);
    EXPECT_EQ(hides, 1);
    const auto n = Scheduled();
    // A fatal check, because the lines below index up to element 13.
    ASSERT_EQ(n.size(), 14u);
    // The first delay is 7 hours 12 minutes in seconds and the last is 30 days. The badge of the
    // last entry is its index plus one.
    EXPECT_EQ(std::get<int>(n[0][0]), 25920);
    EXPECT_EQ(std::get<int>(n[13][0]), 30 * 86400);
    EXPECT_EQ(std::get<int>(n[13][3]), 14);
    const auto& loc = fx.engine().localization();
    EXPECT_EQ(std::get<std::string>(n[13][1]), const_cast<engine::Localization&>(loc).GetTerm("noti_tips2"));
    EXPECT_EQ(std::get<std::string>(n[6][1]), const_cast<engine::Localization&>(loc).GetTerm("noti_tips1"));
    EXPECT_EQ(std::get<std::string>(n[0][2]), const_cast<engine::Localization&>(loc).GetTerm("app_name"));
    // Taken just before resuming, so cancellations made while pausing don't count and exactly one
    // more is expected.
    const int cancels = sdk->CountCalls("unscheduleNotification");
    boot->OnApplicationPause(false);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(sdk->CountCalls("unscheduleNotification"), cancels + 1);
}

TEST(Quality, FromDeviceMemory) {
    // The pairs sit on both sides of each step: 2048 MB still gives level 0 and 2049 gives 3,
    // while 3096 gives 3 and 3097 gives 5.
    const std::pair<int, int> cases[] = {{1024, 0}, {2048, 0}, {2049, 3}, {3096, 3}, {3097, 5}, {8192, 5}};
    for (auto [mb, level] : cases) EXPECT_EQ(LoadingScene::QualityForMemory(mb), level) << mb << " MB";
}

TEST_F(Boot, AsyncLoadBarNeverMovesBackwards) {
    auto* go = fx.engine().world().CreateGameObject("L");
    auto* l = go->AddComponent<LoadingResourcesScene>();
    l->ShowProgress(0.9f);
    l->ShowProgress(0.5f);
    EXPECT_FLOAT_EQ(l->fillAmount(), 0.9f);
    // NaN goes in before the oversized value, so the one check after them covers both: a bar stuck
    // at NaN would fail it as surely as one at 1.5.
    l->ShowProgress(std::nanf(""));
    l->ShowProgress(1.5f);
    EXPECT_FLOAT_EQ(l->fillAmount(), 1.0f) << "a bad progress value neither breaks nor overfills the bar";
    ASSERT_TRUE(fx.engine().scenes().LoadScene("LoadingResourcesScene"));
    auto* bar = fx.engine().world().Find("Canvas/Bar/Fill");
    ASSERT_NE(bar, nullptr);
    auto* image = bar->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, engine::Image::Type::Filled);
    EXPECT_EQ(image->fillMethod, engine::FillMethod::Horizontal);
    std::vector<float> seen;
    // Thirty frames is the upper limit, so a load that never finishes fails the scene check below
    // instead of hanging the test.
    for (int i = 0; i < 30 && fx.engine().scenes().activeSceneName() != "Scrivel_GameScene"; ++i) {
        fx.Frames(1);
        // The loader may already be gone on the frame that switches scenes, so a value is sampled
        // only while one exists.
        if (auto* cur = fx.engine().world().FindObjectOfType<LoadingResourcesScene>()) {
            seen.push_back(cur->fillAmount());
            EXPECT_FLOAT_EQ(image->fillAmount, cur->fillAmount()) << "the bar shows what the loader holds";
        }
    }
    EXPECT_EQ(fx.engine().scenes().activeSceneName(), "Scrivel_GameScene");
    // Must be fatal, since back() on an empty vector is undefined and the loop below would pass
    // without comparing anything.
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_GT(seen.back(), 0.0f) << "the bar showed the load's progress";
}

}  // namespace
