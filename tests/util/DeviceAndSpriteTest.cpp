/*
 * Checks the device, screen, random and sprite helpers in Utils. Utils gets its raw answers from
 * one shared Backend made of replaceable functions, so most tests install a backend with scripted
 * answers, call a helper, and compare both the result and what the helper asked for. The sprite
 * tests and the desktop defaults run against a real engine fixture instead, which has to exist
 * before the helper is called. As the backend and the game prefix are global, they are set or
 * reset around each test.
 */
#include <gtest/gtest.h>

#include "app/AppConstant.h"
#include "platform/DesktopSdk.h"
#include "platform/SdkSystem.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "../support/TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderResources.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "util/Utils.h"

namespace scrivel {
namespace {

class UtilsBackend : public ::testing::Test {
protected:
    // As after this title is selected.
    void SetUp() override { AppConstant::GamePrefix = "Scrivel/"; }
    // The installed functions often capture a test's local variables by reference, so they must
    // not stay behind for the next test.
    void TearDown() override { Utils::ResetBackend(); }
};

TEST_F(UtilsBackend, DeviceQueriesReadTheNativeAnswers) {
    struct Case {
        int pad, notch;
        bool isPad, isNotch;
    };
    // Zero and negative answers mean no, and a notch answer above 1 still means yes: 3 counts just
    // as 1 does.
    for (const Case c : {Case{0, 0, false, false}, Case{1, 3, true, true}, Case{-1, 0, false, false},
                         Case{0, 1, false, true}}) {
        std::vector<std::string> asked;
        Utils::Backend b;
        b.nativeInt = [&](const std::string& method) {
            asked.push_back(method);
            // Any other method name gets 99, and the list of asked names shows exactly which calls
            // were made: one per query, in this order.
            return method == "isPad" ? c.pad : method == "isNotchScreen" ? c.notch : 99;
        };
        Utils::SetBackend(b);
        EXPECT_EQ(Utils::IsPad(), c.isPad) << c.pad;
        EXPECT_EQ(Utils::IsNotchScreen(), c.isNotch) << c.notch;
        EXPECT_EQ(asked, (std::vector<std::string>{"isPad", "isNotchScreen"}));
    }

    // Wiring one piece keeps the others.
    Utils::ResetBackend();
    // SetBackend replaces the whole set, so the change starts from a copy of the current one. The
    // pad query then still has its default function.
    Utils::Backend b = Utils::CurrentBackend();
    b.nativeString = [](const std::string& method) { return method == "getVersion" ? "2.7.1" : "?"; };
    Utils::SetBackend(b);
    EXPECT_EQ(Utils::GetVersion(), "2.7.1");
    EXPECT_FALSE(Utils::IsPad());
}

TEST_F(UtilsBackend, DesktopDefaultsComeFromTheEngineSettings) {
    Utils::ResetBackend();
    // The desktop answers pass through the SDK system, which reads the settings of the engine it
    // is added to. It must be added before the queries.
    auto withSdk = [](testing_support::EngineFixture& f) {
        f.engine().AddSystem<SdkSystem>(std::make_unique<DesktopSdk>(f.engine().settings()));
    };
    {
        // The block ends this engine before the second one with other settings is created.
        testing_support::EngineFixture fx;  // stock settings: a 4096 MB phone, no pad, no notch
        withSdk(fx);
        EXPECT_FALSE(Utils::IsPad());
        EXPECT_FALSE(Utils::IsNotchScreen());
        EXPECT_FALSE(Utils::IsLowDevice());
        EXPECT_EQ(Utils::GetVersion(), SCRIVEL_VERSION);
    }
    engine::Settings settings;
    settings.Set("device.isPad", true);
    settings.Set("device.isNotch", true);
    settings.Set("device.memoryMb", 3000);
    settings.Set("window.width", 1080);
    settings.Set("window.height", 1920);
    testing_support::EngineFixture fx(settings);
    withSdk(fx);
    EXPECT_TRUE(Utils::IsPad());
    EXPECT_TRUE(Utils::IsNotchScreen());
    EXPECT_EQ(Utils::GetSystemMemoryMb(), 3000);
    EXPECT_TRUE(Utils::IsLowDevice());
    // 1080 x 1920 scaled to a width of 720 gives 1920 * 720 / 1080 = 1280.
    EXPECT_FLOAT_EQ(Utils::GetScreenSize().y, 1280);
}

TEST_F(UtilsBackend, LowDeviceBelow4000Mb) {
    for (const auto& [mb, low] :
         {std::pair{512, true}, std::pair{3999, true}, std::pair{4000, false}, std::pair{12000, false}}) {
        Utils::Backend b;
        // The value is copied under its own name because a lambda cannot capture a structured
        // binding directly in C++17.
        b.systemMemoryMb = [mb = mb] { return mb; };
        Utils::SetBackend(b);
        EXPECT_EQ(Utils::IsLowDevice(), low) << mb;
    }
}

TEST_F(UtilsBackend, ScreenSizeAtReferenceWidth) {
    struct Case {
        glm::vec2 pixels, expected;
    };
    // The width becomes 720 and the height keeps the aspect: 2048 * 720 / 1536 = 960. Taller
    // phones get more height, not less width.
    for (const Case c : {Case{{1080, 1920}, {720, 1280}}, Case{{1536, 2048}, {720, 960}},
                         Case{{720, 1560}, {720, 1560}}, Case{{1170, 2532}, {720, 720.0f / 1170 * 2532}}}) {
        Utils::Backend b;
        b.screenPixels = [c] { return c.pixels; };
        Utils::SetBackend(b);
        const glm::vec2 s = Utils::GetScreenSize();
        EXPECT_FLOAT_EQ(s.x, c.expected.x);
        EXPECT_FLOAT_EQ(s.y, c.expected.y);
    }

    engine::LogCapture cap;
    Utils::Backend b;
    // With a width of 0 there is no scale to work out. The reference size of 720 x 1280 is
    // returned instead, and the problem is logged.
    b.screenPixels = [] { return glm::vec2{0, 0}; };
    Utils::SetBackend(b);
    const glm::vec2 s = Utils::GetScreenSize();
    EXPECT_EQ(s.x, 720);
    EXPECT_EQ(s.y, 1280);
    EXPECT_EQ(cap.Count("bad screen size"), 1);
}

// A UI image on the canvas of a headless engine.
engine::Image* MakeImage(testing_support::EngineFixture& fx) {
    engine::GameObject* go = fx.engine().world().CreateGameObject("Icon");
    return go->AddComponent<engine::Image>();
}

TEST_F(UtilsBackend, SpritesComeFromTheEnginesAtlasesUnderTheTitlePrefix) {
    testing_support::EngineFixture fx;
    const Utils::Sprite skin = Utils::GetSpriteFrame("SkinsUI", "skin_3");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->name, "skin_3");
    EXPECT_EQ(skin->size(), glm::vec2(128, 256));
    // The very sprite the engine's atlas holds, not a copy.
    EXPECT_EQ(skin, engine::RenderResources::LoadAtlas("Scrivel/SkinsUI")->Get("skin_3"));

    // The framework's root atlas of the same name is another one.
    EXPECT_TRUE(Utils::GetSpriteFrame("UI", "box_2"));
    // The last argument leaves out the title prefix: the same name now means the root atlas, which
    // has no box_2.
    EXPECT_FALSE(Utils::GetSpriteFrame("UI", "box_2", true));

    engine::Image* image = MakeImage(fx);
    Utils::UpdateSkin(image, 7);
    ASSERT_TRUE(image->sprite());
    EXPECT_EQ(image->sprite()->name, "skin_7");
    // The image records the full atlas path with the prefix, not the short name that was passed
    // in.
    EXPECT_EQ(image->atlas, "Scrivel/SkinsUI");
    EXPECT_EQ(image->spriteName, "skin_7");
}

TEST_F(UtilsBackend, MissingSpritesClearTheImageAndAreReportedOnce) {
    testing_support::EngineFixture fx;
    engine::LogCapture cap;
    engine::Image* image = MakeImage(fx);
    Utils::SetSpriteFrame(image, "UI", "box_2");
    ASSERT_TRUE(image->sprite());
    Utils::SetSpriteFrame(image, "UI", "no_such_icon");
    // The earlier box_2 must not stay visible in place of the missing icon.
    EXPECT_FALSE(image->sprite());
    Utils::SetSpriteFrame(image, "UI", "no_such_icon");
    EXPECT_EQ(cap.Count("has no sprite no_such_icon"), 1);

    // A missing atlas: no sprite, one error, and no second look-up in the resources.
    Utils::SetSpriteFrame(image, "Atlases/Gone", "x");
    // Another sprite name, but the same missing atlas: the failure is remembered per atlas, so
    // this adds no message.
    Utils::SetSpriteFrame(image, "Atlases/Gone", "y");
    EXPECT_FALSE(image->sprite());
    EXPECT_EQ(cap.Count("no sprite atlas at Scrivel/Atlases/Gone"), 1);
    EXPECT_EQ(cap.Count("resource not found: Scrivel/Atlases/Gone"), 1);

    Utils::SetSpriteFrame(nullptr, "UI", "box_2");
    EXPECT_EQ(cap.Count("no image for sprite"), 1);
}

TEST_F(UtilsBackend, ShuffleIsForwardFisherYates) {
    // Scripted draws: each call answers with the next value; the calls must ask for [i, count).
    std::deque<int> answers = {2, 3, 2, 3};
    std::vector<std::pair<int, int>> asked;
    Utils::Backend b;
    b.randomRange = [&](int lo, int hi) {
        asked.emplace_back(lo, hi);
        const int v = answers.front();
        answers.pop_front();
        return v;
    };
    Utils::SetBackend(b);

    std::vector<char> list = {'a', 'b', 'c', 'd'};
    Utils::Shuffle(list);
    // i0<->2: c b a d; i1<->3: c d a b; i2<->2: same; i3<->3: same.
    EXPECT_EQ(list, (std::vector<char>{'c', 'd', 'a', 'b'}));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));

    asked.clear();
    std::vector<int> empty;
    // The scripted answers are used up by now. An empty list must not draw at all, since taking
    // from the empty queue would be undefined.
    Utils::Shuffle(empty);
    answers = {0};
    std::vector<int> one = {42};
    Utils::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{42});
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST_F(UtilsBackend, DefaultShuffleKeepsTheElementsAndMixes) {
    Utils::ResetBackend();
    std::vector<int> list(50);
    std::iota(list.begin(), list.end(), 0);
    const std::vector<int> sorted = list;
    bool moved = false;
    // A fair shuffle may leave the order as it was, so up to five tries are allowed. With 50
    // elements, five unchanged results in a row are practically impossible.
    for (int round = 0; round < 5 && !moved; ++round) {
        Utils::Shuffle(list);
        moved = list != sorted;
    }
    EXPECT_TRUE(moved);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, sorted);
}

TEST_F(UtilsBackend, CompareRandomSplitsAtFifty) {
    for (const auto& [draw, result] :
         {std::pair{0, -1}, std::pair{49, -1}, std::pair{50, 1}, std::pair{99, 1}}) {
        std::pair<int, int> asked;
        Utils::Backend b;
        b.randomRange = [&, draw = draw](int lo, int hi) {
            asked = {lo, hi};
            return draw;
        };
        Utils::SetBackend(b);
        // The arguments are the same in each case and the result still changes, so it depends on
        // the draw from 0 to 99: 49 gives -1 and 50 gives 1.
        EXPECT_EQ(Utils::CompareRandom(1, 2), result) << draw;
        EXPECT_EQ(asked, (std::pair<int, int>{0, 100}));
    }
}

}  // namespace
}  // namespace scrivel
