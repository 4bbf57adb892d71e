// The A/B group from the remote configuration, driven by the desktop SDK's remote-config settings:
// when it is read, what it stores and which upgrade table it loads.
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "config/GameMan.h"
#include "config/RemoteConfigManager.h"
#include "engine/core/Log.h"

using config_test::GameStart;
using config_test::Json;
using config_test::TableCopy;
using engine::LogCapture;
using scrivel::ConfigMan;
using scrivel::GameMan;
using scrivel::PlayerMan;
using scrivel::RemoteConfigManager;
using scrivel::UpgradeConfig;

namespace {

// Remote values ready after `delay` seconds, then changed at the times of `schedule`.
engine::Settings Remote(const Json& values, double delay = 0.1, const Json& schedule = Json::array()) {
    engine::Settings s;
    s.Set("sdk.remoteConfig", values);
    s.Set("sdk.remoteConfigDelay", delay);
    s.Set("sdk.remoteConfigSchedule", schedule);
    return s;
}

// A game start with the tables loaded and the group registration run, as the boot does it.
struct GroupStart : GameStart {
    explicit GroupStart(engine::Settings settings, const std::string& storedRecord = "")
        : GameStart(std::move(settings), storedRecord) {
        EXPECT_TRUE(cm().Reload());
    }
    void Register() { GameMan::Instance()->RegisterRemoteConfig(); }
    void Seconds(float s) { fx.Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    UpgradeConfig Table(const std::string& variant) {
        return *cm().loadConfig<UpgradeConfig>(ConfigMan::UPGRADE_CONFIGS + variant);
    }
    bool Loaded(const std::string& variant) {
        const UpgradeConfig t = Table(variant);
        const UpgradeConfig& c = cm().upgradeConfig;
        return c.upgradeCost1 == t.upgradeCost1 && c.upgradeCost2 == t.upgradeCost2 &&
               c.upgrade2 == t.upgrade2 && c.upgrade3 == t.upgrade3;
    }
    std::string StoredGroup() {
        const auto j = Json::parse(fx.engine().prefs().GetString(PlayerMan::PLAYER_KEY, "{}"));
        return j.value("groupName", "<none>");
    }
    int GroupEvents(const std::string& group) {
        int n = 0;
        for (const auto& c : sdk->calls())
            if (c.method == "trackEvent" && c.args.size() == 2 &&
                std::get<std::string>(c.args[0]) == "Scrivel_UpgradeGroup" &&
                std::get<std::string>(c.args[1]) == R"({"group":")" + group + R"("})")
                ++n;
        return n;
    }
};

TEST(ABGroup, ALaterValueMovesThePlayerAndSwapsTheTableAtOnce) {
    GroupStart g(Remote({{"upgrade_data", "c"}}, 0.1,
                        Json::parse(R"([{"at": 0.5, "values": {"upgrade_data": "b"}}])")));
    // The three tables differ, so "loaded" below means something.
    ASSERT_FALSE(g.Loaded("-b"));
    ASSERT_FALSE(g.Loaded("-c"));
    ASSERT_TRUE(g.Loaded(""));

    LogCapture cap;
    g.Register();  // the values are not ready yet: nothing happens, nothing is logged
    EXPECT_EQ(g.pm().player.groupName, "");
    EXPECT_EQ(cap.Count("upgrade_data"), 0);
    EXPECT_EQ(g.StoredGroup(), "<none>");

    g.Seconds(0.25f);
    EXPECT_EQ(g.StoredGroup(), "c");
    EXPECT_TRUE(g.Loaded("-c"));
    EXPECT_EQ(g.GroupEvents("c"), 1);

    g.Seconds(0.5f);
    EXPECT_EQ(g.StoredGroup(), "b");
    EXPECT_TRUE(GameMan::Instance()->IsNewGroup());
    EXPECT_TRUE(g.Loaded("-b"));
    EXPECT_EQ(g.GroupEvents("b"), 1);
    EXPECT_EQ(cap.Count("upgrade_data group:c"), 1);
    EXPECT_EQ(cap.Count("upgrade_data group:b"), 1);

    // The set-up of the next run reads the table again from the stored group.
    g.cm().upgradeConfig = UpgradeConfig{};
    ASSERT_TRUE(g.cm().ReloadABTest());
    EXPECT_TRUE(g.Loaded("-b"));
}

TEST(ABGroup, NoValueNoGroup) {
    GroupStart g(
        Remote({{"other_key", "b"}}, 0.1, Json::parse(R"([{"at": 0.3, "values": {"upgrade_data": ""}}])")));
    g.Register();
    g.Seconds(0.5f);
    EXPECT_EQ(g.pm().player.groupName, "");
    EXPECT_EQ(g.StoredGroup(), "<none>");
    EXPECT_TRUE(g.Loaded(""));
}

// What each stored group means, and that a player who has a group keeps it for good.
TEST(ABGroup, StoredGroupsAndWhatTheyLoad) {
    struct Case {
        std::string group;
        bool isNew, noUpgrades;
        std::string table;
    };
    const Case cases[] = {
        {"a", false, false, ""}, {"b", true, false, "-b"}, {"c", true, false, "-c"},
        {"d", false, true, ""},  {"B", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("group " + c.group);
        GroupStart g(Remote({{"upgrade_data", "c"}}), R"({"level":9,"groupName":")" + c.group + R"("})");
        EXPECT_EQ(GameMan::Instance()->IsNewGroup(), c.isNew);
        EXPECT_EQ(GameMan::Instance()->NoneUpgradeGroup(), c.noUpgrades);
        EXPECT_TRUE(g.Loaded(c.table));

        g.Register();
        EXPECT_FALSE(RemoteConfigManager::Instance()->remoteReceivedCB);
        g.Seconds(0.3f);
        EXPECT_EQ(g.pm().player.groupName, c.group);
        EXPECT_EQ(g.GroupEvents("c"), 0);
    }
}

// A remote value that is no group name is not stored; a group whose table is missing plays on the
// standard table.
TEST(ABGroup, BadRemoteValuesAndMissingVariants) {
    for (const std::string& bad : {std::string("b\n2026-01-01 I forged line"), std::string(400, 'b')}) {
        GroupStart g(Remote({{"upgrade_data", bad}}));
        LogCapture cap;
        g.Register();
        g.Seconds(0.3f);
        EXPECT_EQ(cap.Count("upgrade_data group ignored"), 1);
        EXPECT_EQ(g.pm().player.groupName, "");
        EXPECT_EQ(g.StoredGroup(), "<none>");
    }
    // The device hands over text only; a number, a truth value or null is no group.
    for (const Json& bad : {Json(5), Json(true), Json(nullptr)}) {
        SCOPED_TRACE(bad.dump());
        GroupStart g(Remote({{"upgrade_data", bad}}));
        LogCapture cap;
        g.Register();
        g.Seconds(0.3f);
        EXPECT_EQ(cap.Count("not text; refused"), 1);
        EXPECT_EQ(g.pm().player.groupName, "");
        EXPECT_EQ(g.StoredGroup(), "<none>");
    }
    GroupStart g(Remote({{"upgrade_data", "b"}}));
    TableCopy t;
    t.Remove("UpgradeConfigs-b.json");
    g.fx.engine().resources().SetRoot(t.root());
    LogCapture cap;
    g.Register();
    g.Seconds(0.3f);
    EXPECT_EQ(g.StoredGroup(), "b");
    EXPECT_EQ(cap.Count("upgrade table of group b unusable"), 1);
    EXPECT_TRUE(g.Loaded(""));
}

}  // namespace
