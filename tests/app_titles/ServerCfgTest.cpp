/*
 * Checks how the server's configuration answer changes the ad intervals and the union flags, using
 * a loopback server with scripted replies. Initialising AppsMan sends the request, running frames
 * lets the answer arrive, and the "Server Response:" log line marks that it has been handled. A
 * new interval first lands in the AppsMan table and reaches the ads manager at the next SelectApp,
 * so the tests look at both places. The address must therefore be set before Init, and the log
 * capture must exist before the request goes out. The last test uses HttpManager directly with
 * overlapping requests.
 */
#include <ostream>
#include <string>
#include <vector>

#include "../http/TestHttpServer.h"
#include "AppTitlesFixture.h"
#include "app/LogicMan.h"
#include "app/ServerCfg.h"
#include "engine/core/Log.h"

namespace test {
namespace {

using scrivel::AppConstant;
using scrivel::AppName;
using scrivel::AppsMan;
using namespace std::chrono_literals;

// A title on the long interval, 50 seconds by default, while Scrivel follows the short one.
constexpr AppName kLongTitle = static_cast<AppName>(2);

class ServerCfgFlow : public AppTitlesTest {
protected:
    // TearDown drops the engine before the fixture's members are destroyed, so the server is still
    // there while the engine shuts down.
    TestHttpServer server;

    // Boot as the game does: framework record, catalogue (which sends the request).
    void Boot(const std::string& path) {
        // Replaces the unanswered address from SetUp; it has to come before Init, which sends the
        // request.
        SetConfigUrl(server.Url(path));
        scrivel::AppPlayerMan::Instance()->InitData();
        AppsMan::Instance()->Init();
    }
};

TEST_F(ServerCfgFlow, AnswerBeforeSelectionGovernsThisGamesInterstitials) {
    server.Script("/cfg", {.body = R"({"shortInterval":20})"});
    engine::LogCapture log;
    Boot("/cfg");
    EXPECT_EQ(AdInterval(), 30) << "the ads manager's timers start at the default";
    EXPECT_EQ(log.Count("RequestServerCfg"), 1);
    ASSERT_TRUE(FramesUntil([&] { return log.Count("Server Response:") > 0; }));
    EXPECT_EQ(log.Count("Server Response:{\"shortInterval\":20}"), 1);

    // Selecting hands the table's value to the ads manager, which was still at 30.
    AppsMan::Instance()->SelectApp(AppName::Scrivel);
    EXPECT_EQ(AdInterval(), 20);
    EXPECT_EQ(AppsMan::Instance()->GetAdsInterval(AppName::Scrivel), 20);
    EXPECT_EQ(AppsMan::Instance()->GetAdsInterval(kLongTitle), 50);
    EXPECT_EQ(server.RequestCount("/cfg"), 1);
}

TEST_F(ServerCfgFlow, AnswerAfterSelectionWaitsForTheNextSelection) {
    // The delay holds the answer back until after the selection, which happens before the test
    // runs a frame.
    server.Script("/cfg", {.body = R"({"shortInterval":20})", .delay = 100ms});
    engine::LogCapture log;
    Boot("/cfg");
    AppsMan::Instance()->SelectApp(AppName::Scrivel);
    ASSERT_TRUE(FramesUntil([&] { return log.Count("Server Response:") > 0; }));
    // The ads manager keeps the interval it was given; the table has the new one.
    EXPECT_EQ(AdInterval(), 30);
    EXPECT_EQ(AppsMan::Instance()->GetAdsInterval(AppName::Scrivel), 20);
    // Choosing the same title again is enough to pass the new interval on.
    AppsMan::Instance()->SelectApp(AppName::Scrivel);
    EXPECT_EQ(AdInterval(), 20);
}

// Every answer leaves exactly one "Server Response:" line; the intervals change only for a
// well-formed, positive answer.
struct AnswerCase {
    const char* name;
    ScriptedResponse response;
    // When true, the request goes to a port where nobody listens and the scripted response is
    // never fetched.
    bool refused;
    // Expected seconds after a selection; 30 and 50 are the defaults from SetUp, so they mean that
    // the answer changed nothing.
    int expectShort;
    int expectLong;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerAnswers : public ServerCfgFlow, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ServerAnswers, SetTheIntervalsOnlyWhenSound) {
    const AnswerCase& c = GetParam();
    server.Script("/cfg", c.response);
    engine::LogCapture log;
    // Boot is not used here because it takes its address from the server, and the refused case
    // needs a different one.
    SetConfigUrl(c.refused ? "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/cfg"
                           : server.Url("/cfg"));
    scrivel::AppPlayerMan::Instance()->InitData();
    AppsMan::Instance()->Init();
    ASSERT_TRUE(FramesUntil([&] { return log.Count("Server Response:") > 0; }));
    // Half a second of game time in which a second response line could still turn up before the
    // count is checked.
    for (int i = 0; i < 30; ++i) eng->RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(log.Count("Server Response:"), 1);
    AppsMan::Instance()->SelectApp(AppName::Scrivel);
    EXPECT_EQ(AdInterval(), c.expectShort);
    EXPECT_EQ(AppsMan::Instance()->GetAdsInterval(AppName::Scrivel), c.expectShort);
    EXPECT_EQ(AppsMan::Instance()->GetAdsInterval(kLongTitle), c.expectLong);
    EXPECT_EQ(AppsMan::Instance()->GetAdsInterval(static_cast<AppName>(6)), c.expectLong);
    EXPECT_FALSE(AppConstant::IsUnion);
    // Nothing close to a megabyte reaches the log.
    for (const auto& [level, line] : log.Lines()) EXPECT_LT(line.size(), 2000u);
}

// The two intervals are judged separately: LongOnly moves the long one to 70 and leaves the short
// one at 30. Beyond32Bits sends 4294967316, which is 2^32 + 20, so cutting it to 32 bits would
// give a believable 20; the expected 30 shows that it is refused. The large bodies are 4 MiB, once
// with and once without an announced length.
INSTANTIATE_TEST_SUITE_P(
    Answers, ServerAnswers,
    ::testing::Values(
        AnswerCase{"Refused", {}, true, 30, 50},
        AnswerCase{
            "Status500WithAGoodBody", {.status = 500, .body = R"({"shortInterval":20})"}, false, 30, 50},
        AnswerCase{"NotJson", {.body = "<html>upstream timeout</html>"}, false, 30, 50},
        AnswerCase{"EmptyBody", {.body = ""}, false, 30, 50},
        AnswerCase{"JsonButNotAnObject", {.body = "[20,70]"}, false, 30, 50},
        AnswerCase{"VeryLarge", {.hugeBytes = 4u << 20}, false, 30, 50},
        AnswerCase{"VeryLargeNoLength", {.hugeBytes = 4u << 20, .announceLength = false}, false, 30, 50},
        AnswerCase{"HangUp", {.closeWithoutAnswer = true}, false, 30, 50},
        AnswerCase{"ZeroAndNegative", {.body = R"({"shortInterval":0,"longInterval":-5})"}, false, 30, 50},
        AnswerCase{"WrongTypes", {.body = R"({"shortInterval":"20","longInterval":70.5})"}, false, 30, 50},
        AnswerCase{"Beyond32Bits", {.body = R"({"shortInterval":4294967316})"}, false, 30, 50},
        AnswerCase{"LongOnly", {.body = R"({"longInterval":70,"extra":{"x":1}})"}, false, 30, 70},
        AnswerCase{"Both", {.body = R"({"shortInterval":25,"longInterval":45})"}, false, 25, 45}),
    [](const ::testing::TestParamInfo<AnswerCase>& i) { return std::string(i.param.name); });

TEST_F(ServerCfgFlow, UnionFlagsAreStored) {
    server.Script("/cfg", {.body = R"({"union3":true,"noUnion3":true})"});
    engine::LogCapture log;
    Boot("/cfg");
    ASSERT_TRUE(FramesUntil([&] { return log.Count("Server Response:") > 0; }));
    EXPECT_TRUE(AppConstant::IsUnion);
    EXPECT_TRUE(AppConstant::NoUnion);
    EXPECT_FALSE(Prefs().HasKey("is_union")) << "nothing is stored before the tables are known good";
    // The flag was already set in memory; this lets the held-back value through to the preference
    // store.
    AppsMan::Instance()->ReleaseWrites();
    EXPECT_EQ(Prefs().GetInt("is_union", 0), 1);
    // The run screen's choice does not follow the server.
    EXPECT_FALSE(AppsMan::Instance()->IsUnion());
}

TEST_F(ServerCfgFlow, AnAnswerAfterTheTablesLoadedIsStoredAtOnce) {
    server.Script("/cfg", {.body = R"({"union3":true})"});
    AppConstant::GamePrefix = "Scrivel/";  // the shipped tables
    // Has to run before Boot, so that the tables are known good by the time the answer arrives and
    // no ReleaseWrites call is needed.
    scrivel::LogicMan::Instance()->StartGame();
    ASSERT_TRUE(scrivel::LogicMan::Instance()->tablesKnownGood());
    engine::LogCapture log;
    Boot("/cfg");
    ASSERT_TRUE(FramesUntil([&] { return log.Count("Server Response:") > 0; }));
    EXPECT_EQ(Prefs().GetInt("is_union", 0), 1);
}

TEST_F(ServerCfgFlow, RequestsInFlightEachCompleteToTheirOwnCallback) {
    server.Script("/slow", {.body = "first", .delay = 200ms});
    server.Script("/fast", {.body = "second"});
    server.Script("/form", {.body = "third"});
    std::vector<std::string> first, second, third;
    // Appends instead of assigning, so a callback that ran twice would show as a second element.
    auto record = [](std::vector<std::string>& into) {
        return [&into](bool ok, std::string s) { into.push_back(ok ? s : "error " + s); };
    };
    auto& http = *scrivel::HttpManager::Instance();
    // Started first but answered last because of its 200 ms delay, so pairing answers with
    // callbacks by order of arrival would mix them up.
    http.DoGet(server.Url("/slow"), record(first));
    http.DoGet(server.Url("/fast"), record(second));
    http.DoPost(server.Url("/form"), {{"b", "2"}, {"a", "x y"}}, record(third));
    // The field holds the address of the latest request, a POST included.
    EXPECT_EQ(http.httpGetUrl, server.Url("/form"));
    ASSERT_TRUE(FramesUntil([&] { return !first.empty() && !second.empty() && !third.empty(); }));
    for (int i = 0; i < 30; ++i) eng->RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(first, std::vector<std::string>{"first"});
    EXPECT_EQ(second, std::vector<std::string>{"second"});
    EXPECT_EQ(third, std::vector<std::string>{"third"});
    const auto posted = server.Requests();
    // The three requests may reach the server in any order, so the form is found by its method.
    const auto form =
        std::find_if(posted.begin(), posted.end(), [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(form, posted.end());
    // The fields were given as b, a and are sent sorted by key, with the space written as %20 and
    // not as a plus sign.
    EXPECT_EQ(form->body, "a=x%20y&b=2");  // the map's order
    EXPECT_EQ(form->headers.at("content-type"), "application/x-www-form-urlencoded");
}

}  // namespace
}  // namespace test
