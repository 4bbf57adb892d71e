/*
 * Checks what selecting a title changes and what of it is kept: prefixes, play counts, ad
 * interval, anti-aliasing, music, analytics events and the stored framework record. AppsMan does
 * the selecting, and the tests then read its effects from AppPlayerMan's record, the calls noted
 * by the desktop SDK and the preference store. AppPlayerMan loads its record once per engine
 * start, so tests with a prepared record must store it before InitData. The later tests cover the
 * cross-promotion draw, which depends on the play counts, and the services that answer with real
 * values when Scrivel is selected.
 */
#include <algorithm>
#include <climits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "AppTitlesFixture.h"
#include "app/AppPlayerInfo.h"
#include "app/BootServices.h"
#include "economy/StoreMan.h"
#include "engine/core/Log.h"
#include "platform/AudioPlayer.h"
#include "player/PlayerMan.h"

namespace test {
namespace {

using scrivel::AppConstant;
using scrivel::AppName;
using scrivel::AppPlayerInfo;
using scrivel::AppPlayerMan;
using scrivel::AppsMan;

// Casts without a range check, which lets the tests also make values that are no title, such as 21
// or -7.
AppName Title(int v) {
    return static_cast<AppName>(v);
}

TEST_F(AppTitlesTest, PrefixTableCoversExactlyTheTitles) {
    std::set<std::string> seen;
    for (int v = 0; v < scrivel::kAppCount; ++v) {
        const std::string prefix = AppsMan::GetAppPrefix(Title(v));
        EXPECT_FALSE(prefix.empty()) << v;
        seen.insert(prefix);
        // The stored record names titles by enumerator; both ways must agree.
        EXPECT_EQ(scrivel::AppNameFromText(scrivel::AppNameText(Title(v))), Title(v));
    }
    // Two titles with the same prefix would fold into one element and make the set smaller than
    // 21.
    EXPECT_EQ(seen.size(), 21u);
    EXPECT_EQ(AppsMan::GetAppPrefix(AppName::Scrivel), "Scrivel");
    EXPECT_EQ(AppsMan::GetAppPrefix(AppName::None), "");
    // The first value past the last title, and below it a negative one: both must give an empty
    // prefix instead of reading outside the table.
    EXPECT_EQ(AppsMan::GetAppPrefix(Title(21)), "");
    EXPECT_EQ(AppsMan::GetAppPrefix(Title(-7)), "");
}

TEST_F(AppTitlesTest, IntervalTable) {
    AppsMan& apps = *AppsMan::Instance();
    apps.UpdateAdsInterval();
    // Of the 21 titles, 9 and 10 have no entry, which leaves 19.
    EXPECT_EQ(apps.adsIntervalMap.size(), 19u);
    EXPECT_EQ(apps.GetAdsInterval(Title(2)), 50);
    EXPECT_EQ(apps.GetAdsInterval(Title(6)), 50);
    EXPECT_EQ(apps.GetAdsInterval(AppName::Scrivel), 30);
    // Titles 9 and 10 have no entry and follow the live default; the others keep their entry
    // until the table is refreshed.
    AppConstant::DefaultAdsInterval = 40;
    EXPECT_EQ(apps.GetAdsInterval(Title(9)), 40);
    EXPECT_EQ(apps.GetAdsInterval(Title(10)), 40);
    EXPECT_EQ(apps.GetAdsInterval(AppName::None), 40);
    EXPECT_EQ(apps.GetAdsInterval(AppName::Scrivel), 30);
    apps.UpdateAdsInterval();
    EXPECT_EQ(apps.GetAdsInterval(AppName::Scrivel), 40);
    EXPECT_EQ(apps.GetAdsDefaultInterval(), 40);
}

TEST_F(AppTitlesTest, SelectionSetsPrefixesCountsAndTellsTheServices) {
    AppsMan& apps = *AppsMan::Instance();
    EXPECT_EQ(AppConstant::GamePrefix, "Inkwell/");
    apps.UpdateAdsInterval();
    // 99 matches no interval in the table, so the 30 read after the selection must have come from
    // SelectApp.
    scrivel::AdsManager::Instance()->Init(99);  // the timers run, as after the boot
    apps.SelectApp(AppName::Scrivel);
    EXPECT_EQ(AppConstant::GamePrefix, "Scrivel/");
    EXPECT_EQ(AppConstant::ScenePrefix, "Scrivel_");
    EXPECT_EQ(AppConstant::CurrentGameName, "Scrivel");
    EXPECT_EQ(apps.GetCurrentName(), AppName::Scrivel);
    EXPECT_EQ(apps.GetCurrentAppPrefix(), "Scrivel");
    EXPECT_EQ(AdInterval(), 30);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0], (Event{"Common_EnterGame", {{"name", "Scrivel"}}}));

    apps.SelectApp(AppName::Scrivel);
    // The total and the count since the last flush are both 2 here. They part at the flush, which
    // sends the second one and sets it back to 0.
    EXPECT_EQ(apps.GetPlayedCount(AppName::Scrivel), 2);
    EXPECT_EQ(apps.currentPlayCount, 2);
    EXPECT_EQ(AppPlayerMan::Instance()->player.playCount.at(AppName::Scrivel), 2);

    apps.FlushTrackLog();
    EXPECT_EQ(Events().back(), (Event{"Common_PlayCount", {{"count", "2"}}}));
    EXPECT_EQ(apps.currentPlayCount, 0);
    // With nothing played since the last flush, a second one must not send an event with a count
    // of 0.
    const std::size_t sent = Events().size();
    apps.FlushTrackLog();
    EXPECT_EQ(Events().size(), sent);

    // Leaving every title.
    apps.SelectApp(AppName::None);
    EXPECT_EQ(AppConstant::GamePrefix, "");
    EXPECT_EQ(AppConstant::ScenePrefix, "");
    EXPECT_EQ(AppConstant::CurrentGameName, "None");
    // Without a title the ads manager still gets an interval, the same one that title 3 has.
    EXPECT_EQ(AdInterval(), apps.GetAdsInterval(Title(3)));
    EXPECT_EQ(apps.GetPlayedCount(AppName::None), 0);
    // Leaving is not playing: None gets no count, and the latest title stays the one that was
    // really played.
    EXPECT_EQ(AppPlayerMan::Instance()->player.latestPlayApp, AppName::Scrivel);

    // A value that is no title changes nothing.
    engine::LogCapture log;
    // The value is refused with one error line before any state changes, so the selection made
    // above stays in force.
    apps.SelectApp(Title(21));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(apps.GetCurrentName(), AppName::None);
    EXPECT_EQ(AppConstant::CurrentGameName, "None");
}

TEST_F(AppTitlesTest, SwitchingTitlesStopsMusicAndSetsAntiAliasing) {
    AppsMan& apps = *AppsMan::Instance();
    scrivel::AudioPlayer& audio = *scrivel::AudioPlayer::Instance();
    // This title runs without multisampling, while Scrivel asks for 4 samples.
    apps.SelectApp(Title(17));
    EXPECT_EQ(AntiAliasing(), 0);
    // Music of this title plays while the other one is selected.
    AppConstant::GamePrefix = "Scrivel/";
    // The prefix was switched by hand, so the clip is found among Scrivel's sounds while title 17
    // is still the current one. The selection below is then a real change of title.
    audio.PlayMusicByKey("wheel_bg", true);
    eng->RunFrames(1, 1.0f / 60.0f);
    ASSERT_TRUE(audio.IsMusicPlaying());
    apps.SelectApp(AppName::Scrivel);
    EXPECT_EQ(AntiAliasing(), 4);
    EXPECT_FALSE(audio.IsMusicPlaying()) << "leaving a title stops its music";
    // The players are dropped as well, not merely stopped.
    EXPECT_TRUE(audio.musics.empty());
    // Called without a selection, it must by itself set the sampling for the title and note it as
    // the latest one.
    apps.OnAppEntered(Title(17));
    EXPECT_EQ(AntiAliasing(), 0);
    EXPECT_EQ(AppPlayerMan::Instance()->player.latestPlayApp, Title(17));
}

TEST_F(AppTitlesTest, FrameworkRecordIsStoredInItsExactForm) {
    AppPlayerMan::Instance()->InitData();
    for (int i = 0; i < 3; ++i) AppsMan::Instance()->SelectApp(AppName::Scrivel);
    // The text is compact, names the counted titles by enumerator, and holds the latest title as a
    // number, 15 for Scrivel. Comparing the full string also fixes the order of the keys.
    const std::string expected = R"({"playCount":{"Scrivel":3},"latestPlayApp":15})";
    EXPECT_EQ(Prefs().GetString("app_player_key"), expected);

    // A later start reads it back and writes it out unchanged.
    RestartEngine();
    // The restart made a new manager with an empty record, so the 3 can only come from the store.
    AppPlayerMan::Instance()->InitData();
    EXPECT_EQ(AppPlayerMan::Instance()->player.playCount, (std::map<AppName, int>{{AppName::Scrivel, 3}}));
    EXPECT_EQ(AppPlayerMan::Instance()->player.latestPlayApp, AppName::Scrivel);
    AppPlayerMan::Instance()->FlushToStorage();
    EXPECT_EQ(Prefs().GetString("app_player_key"), expected);

    // Loading happens once.
    Prefs().SetString("app_player_key", R"({"playCount":{},"latestPlayApp":-1})");
    // The record in memory wins: the second call does not read the emptied text, and the count
    // stays 3.
    AppPlayerMan::Instance()->InitData();
    EXPECT_EQ(AppPlayerMan::Instance()->player.playCount.at(AppName::Scrivel), 3);
}

TEST_F(AppTitlesTest, EmptyRecordText) {
    EXPECT_EQ(AppPlayerInfo::CreateDefault().ToJson(), R"({"playCount":{},"latestPlayApp":-1})");
    AppPlayerMan::Instance()->InitData();
    // With no stored text the load falls back to the default record: no counts, and None as the
    // latest title.
    EXPECT_EQ(AppPlayerMan::Instance()->player, AppPlayerInfo::CreateDefault());
    EXPECT_FALSE(Prefs().HasKey("app_player_key"));  // nothing written until a title is played
}

// A damaged framework record: what loads, how many lines say why.
struct DamagedCase {
    const char* name;
    const char* stored;
    // The entries that should survive loading; a bad entry is dropped without taking its
    // neighbours along.
    std::map<AppName, int> playCount;
    AppName latest;
    // One warning is expected for each entry or field that is skipped.
    int warnings;
    // One error is expected when the text as a whole cannot be used.
    int errors;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.stored;
}

class DamagedRecords : public AppTitlesTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedRecords, LoadWhatFitsAndSayWhy) {
    const DamagedCase& c = GetParam();
    Prefs().SetString("app_player_key", c.stored);
    // Created after the text is stored and before the load, so the counts below cover what
    // InitData reports.
    engine::LogCapture log;
    AppPlayerMan::Instance()->InitData();
    EXPECT_EQ(AppPlayerMan::Instance()->player.playCount, c.playCount);
    EXPECT_EQ(AppPlayerMan::Instance()->player.latestPlayApp, c.latest);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors);
    // Playing on from a damaged record works and leaves a sound one.
    AppsMan::Instance()->SelectApp(AppName::Scrivel);
    // Parses the stored text instead of looking at the live record, which shows that the selection
    // also wrote a readable record.
    const auto reread = AppPlayerInfo::FromJson(Prefs().GetString("app_player_key"));
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->latestPlayApp, AppName::Scrivel);
    // A count at the end of the range stays there instead of wrapping.
    const auto before = c.playCount.find(AppName::Scrivel);
    // The clamp comes before the addition so that the test itself cannot overflow: 2147483647
    // becomes 2147483646 and then 2147483647 again. A count of 4 would become 5, and a missing one
    // starts at 1.
    const int expected = before == c.playCount.end() ? 1 : std::min(before->second, INT_MAX - 1) + 1;
    EXPECT_EQ(reread->playCount.at(AppName::Scrivel), expected);
}

// UnknownAndBadEntries expects four warnings: the unknown name, the fraction 1.5, the count -1 and
// the latest title 99. Its one good entry, Origamo with 4, is kept as title 17. The count 1e999
// fits no double and makes the whole text unreadable, so that case expects one error instead of a
// warning.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedRecords,
    ::testing::Values(
        DamagedCase{"NotJson", "not json at all", {}, AppName::None, 0, 1},
        DamagedCase{"NotAnObject", "[1,2,3]", {}, AppName::None, 0, 1},
        DamagedCase{"WrongTypes", R"({"playCount":[1],"latestPlayApp":"15"})", {}, AppName::None, 2, 0},
        DamagedCase{
            "UnknownAndBadEntries",
            R"({"playCount":{"Nowhere":2,"Scrivel":1.5,"Origamo":4,"Inkwell":-1},"latestPlayApp":99})",
            {{Title(17), 4}},
            AppName::None,
            4,
            0},
        DamagedCase{"LatestOnly", R"({"latestPlayApp":7})", {}, Title(7), 0, 0},
        DamagedCase{"CountOverflowsADouble", R"({"playCount":{"Scrivel":1e999}})", {}, AppName::None, 0, 1},
        DamagedCase{"CountAtTheTopOfTheRange",
                    R"({"playCount":{"Scrivel":2147483647}})",
                    {{AppName::Scrivel, 2147483647}},
                    AppName::None,
                    0,
                    0}),
    [](const ::testing::TestParamInfo<DamagedCase>& i) { return std::string(i.param.name); });

TEST_F(AppTitlesTest, CrossPromotionPick) {
    AppsMan& apps = *AppsMan::Instance();
    // A fixed seed gives the same draws on each run, so the share check below cannot fail by
    // chance now and then.
    apps.SeedRandom(7);
    apps.Init();  // the rows; its request fails quietly in the background
    ASSERT_EQ(apps.GetAppConfigs().size(), 4u);
    EXPECT_EQ(apps.GetAppConfigs()[1],
              scrivel::PromCfg(AppName::Scrivel, "icon_14", "icon_14", "scrivel_title", 9));

    // All unplayed: the highest priority wins every time.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(apps.GetRandomPromCfg(AppName::None).name, Title(17));
    // Without it, the three others of equal priority share the draws.
    std::map<AppName, int> drawn;
    // 600 draws among three equal rows give about 200 each. The bound of 120 leaves room for
    // chance but would catch a row that is clearly favoured or left out.
    for (int i = 0; i < 600; ++i) ++drawn[apps.GetRandomPromCfg(Title(17)).name];
    EXPECT_EQ(drawn.size(), 3u);
    for (AppName t : {Title(19), AppName::Scrivel, Title(7)}) EXPECT_GT(drawn[t], 120) << static_cast<int>(t);

    // Least played first, before priority.
    apps.SelectApp(Title(17));
    apps.SelectApp(Title(19));
    apps.SelectApp(Title(7));
    // Three rows now have one play and Scrivel has none, so the minimum is 0 and Scrivel is
    // picked, although title 17 has the higher priority.
    EXPECT_EQ(apps.GetMinPlayCount(AppName::None), 0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(apps.GetRandomPromCfg(AppName::None).name, AppName::Scrivel);
    // The argument is left out of the search; without Scrivel the lowest count is 1.
    EXPECT_EQ(apps.GetMinPlayCount(AppName::Scrivel), 1);

    // Nothing left to pick is a row of no title, not a crash.
    apps.promCfgs = {apps.promCfgs[1]};
    engine::LogCapture log;
    EXPECT_EQ(apps.GetRandomPromCfg(AppName::Scrivel).name, AppName::None);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(apps.GetHighPriority({}), 0);
}

TEST_F(AppTitlesTest, ThisTitlesServicesOnlyWhenItIsSelected) {
    AppsMan& apps = *AppsMan::Instance();
    scrivel::PlayerMan::Instance()->InitData();
    // The player owns diamonds before a title is selected, so the 0 below comes from the missing
    // selection and not from an empty purse.
    scrivel::PlayerMan::Instance()->AddDiamonds(120, "test");
    std::vector<bool> results;
    engine::LogCapture log;
    EXPECT_EQ(apps.GetDiamonds(), 0);
    EXPECT_EQ(apps.GetWatchAdsDiamonds(), 0);
    apps.CheckAndShowRewardVideo("lack_diamonds", [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(log.Count("no rewarded video outside this title"), 1);
    // No frame has run since the request, so the refusal reaches the callback before the call
    // returns.
    EXPECT_EQ(results, std::vector<bool>{false});  // declined, but answered

    // This title's videos come from its reward service, which hears the SDK's answer.
    scrivel::BootServices::CreateNativeCallBack(eng->world());
    scrivel::AdsManager::Instance()->Init(30);
    scrivel::StoreMan::Instance()->Init();
    apps.SelectApp(AppName::Scrivel);
    EXPECT_EQ(apps.GetDiamonds(), 120) << "the player's diamonds";
    EXPECT_EQ(apps.GetWatchAdsDiamonds(), 30);
    apps.CheckAndShowRewardVideo("lack_diamonds", [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(sdk->CountCalls("showRewardVideoAd"), 1);
    // This time the answer comes through the SDK, so frames have to run until the second result is
    // in.
    ASSERT_TRUE(FramesUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<bool>{false, true})) << "watched to its end";
    // Still the one line from the first request: the second was not turned away.
    EXPECT_EQ(log.Count("no rewarded video outside this title"), 1);
}

TEST_F(AppTitlesTest, ChineseLanguages) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"ChineseSimplified", true}, {"ChineseTraditional", true}, {"Chinese", true},
        {"chinese", false},          {"English", false},           {"", true}};  // unset: Chinese
    // The setting changes on a running engine and each answer must follow it, so the language may
    // not be remembered from an earlier call. The match is case-sensitive, which is why "chinese"
    // gives false.
    for (const auto& [lang, chinese] : cases) {
        eng->settings().Set("language", lang);
        EXPECT_EQ(AppsMan::Instance()->IsChinese(), chinese) << lang;
    }
}

TEST_F(AppTitlesTest, LogAppActionNamesTheTitleWithoutPrefix) {
    // No title is selected here: the name in the event comes from the argument, and the event name
    // is sent as given.
    AppsMan::LogAppAction("Common_ClickCross", Title(17));
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0], (Event{"Common_ClickCross", {{"name", "Origamo"}}}));
}

}  // namespace
}  // namespace test
