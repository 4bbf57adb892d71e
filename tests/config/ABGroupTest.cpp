// The A/B group from the remote configuration: when it is read, what it stores and which upgrade
// table it loads.
#include <gtest/gtest.h>

#include <map>

#include "ConfigTestSupport.h"
#include "app/GameMan.h"
#include "config/RemoteConfigManager.h"
#include "config/ServiceHooks.h"
#include "engine/core/Log.h"

using config_test::GameStart;
using config_test::TableCopy;
using engine::LogCapture;
using engine::LogLevel;
using scrivel::ConfigMan;
using scrivel::GameMan;
using scrivel::PlayerMan;
using scrivel::RemoteConfigManager;
using scrivel::ServiceHooks;
using scrivel::UpgradeConfig;

namespace {

class FakeRemote : public scrivel::RemoteConfigSource {
public:
    int ready = 0;
    std::map<std::string, std::string> values;
    int IsRemoteConfigReady() override { return ready; }
    std::string GetRemoteConfig(const std::string& key) override {
        return values.count(key) ? values[key] : "";
    }
};

// A game start with the tables loaded, a fake remote configuration and the analytics watched.
struct GroupStart : GameStart {
    std::shared_ptr<FakeRemote> remote = std::make_shared<FakeRemote>();
    std::vector<std::string> groupEvents;
    explicit GroupStart(const std::string& storedRecord = "") {
        if (!storedRecord.empty()) {
            pm().inited = false;
            fx.engine().prefs().SetString(PlayerMan::PLAYER_KEY, storedRecord);
            pm().InitData();
        }
        RemoteConfigManager::Instance()->SetSource(remote);
        ServiceHooks::Instance()->trackEvent = [this](const std::string& name,
                                                      const ServiceHooks::Params& p) {
            if (name == "UpgradeGroup" && p.size() == 1 && p[0].first == "group")
                groupEvents.push_back(p[0].second);
        };
        EXPECT_TRUE(cm().Reload());
    }
    UpgradeConfig Table(const std::string& variant) {
        return *cm().loadConfig<UpgradeConfig>(ConfigMan::UPGRADE_CONFIGS + variant);
    }
    std::string StoredGroup() {
        const auto j = config_test::Json::parse(fx.engine().prefs().GetString(PlayerMan::PLAYER_KEY, "{}"));
        return j.value("groupName", "?");
    }
    void Arrive(const std::string& value) {
        remote->ready = 1;
        remote->values["upgrade_data"] = value;
        RemoteConfigManager::Instance()->OnRemoteConfigReceived();
    }
};

bool SameCosts(const UpgradeConfig& a, const UpgradeConfig& b) {
    return a.upgradeCost1 == b.upgradeCost1 && a.upgradeCost2 == b.upgradeCost2 && a.upgrade2 == b.upgrade2 &&
           a.upgrade3 == b.upgrade3;
}

TEST(ABGroup, ALaterValueMovesThePlayerAndSwapsTheTableAtOnce) {
    GroupStart g;
    ASSERT_FALSE(SameCosts(g.Table(""), g.Table("-b")));
    ASSERT_FALSE(SameCosts(g.Table("-b"), g.Table("-c")));
    ASSERT_FALSE(SameCosts(g.Table(""), g.Table("-c")));

    LogCapture cap;
    GameMan::Instance()->RegisterRemoteConfig();  // not ready yet: nothing, silently
    EXPECT_EQ(g.pm().player.groupName, "");
    EXPECT_EQ(cap.Lines().size(), 0u);
    g.remote->ready = 1;
    RemoteConfigManager::Instance()->OnRemoteConfigReceived();  // ready, but no value
    EXPECT_EQ(g.pm().player.groupName, "");
    EXPECT_TRUE(SameCosts(g.cm().upgradeConfig, g.Table("")));

    g.Arrive("c");
    EXPECT_EQ(g.pm().player.groupName, "c");
    EXPECT_EQ(g.StoredGroup(), "c");
    EXPECT_TRUE(SameCosts(g.cm().upgradeConfig, g.Table("-c")));

    g.Arrive("b");
    EXPECT_EQ(g.StoredGroup(), "b");
    EXPECT_TRUE(GameMan::Instance()->IsNewGroup());
    EXPECT_TRUE(SameCosts(g.cm().upgradeConfig, g.Table("-b")));
    EXPECT_EQ(cap.Count("upgrade_data group:c"), 1);
    EXPECT_EQ(cap.Count("upgrade_data group:b"), 1);
    EXPECT_EQ(g.groupEvents, (std::vector<std::string>{"c", "b"}));

    // The set-up of the next run reads the table again from the stored group.
    g.cm().upgradeConfig = UpgradeConfig{};
    ASSERT_TRUE(g.cm().ReloadABTest());
    EXPECT_TRUE(SameCosts(g.cm().upgradeConfig, g.Table("-b")));
}

// What each stored group means, and that a player who has a group keeps it.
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
        GroupStart g(R"({"level":9,"groupName":")" + c.group + R"("})");
        EXPECT_EQ(GameMan::Instance()->IsNewGroup(), c.isNew);
        EXPECT_EQ(GameMan::Instance()->NoneUpgradeGroup(), c.noUpgrades);
        EXPECT_TRUE(SameCosts(g.cm().upgradeConfig, g.Table(c.table)));

        GameMan::Instance()->RegisterRemoteConfig();
        EXPECT_FALSE(RemoteConfigManager::Instance()->remoteReceivedCB);
        g.Arrive("c");
        EXPECT_EQ(g.pm().player.groupName, c.group);
        EXPECT_TRUE(g.groupEvents.empty());
    }
}

// A remote value that is no group name is not stored; a group whose table is missing plays on the
// standard table.
TEST(ABGroup, BadRemoteValuesAndMissingVariants) {
    {
        GroupStart g;
        GameMan::Instance()->RegisterRemoteConfig();
        LogCapture cap;
        g.Arrive("b\n2026-01-01 I forged line");
        g.Arrive(std::string(400, 'b'));
        EXPECT_EQ(cap.Count("upgrade_data group ignored"), 2);
        EXPECT_EQ(g.pm().player.groupName, "");
        EXPECT_EQ(g.fx.engine().prefs().GetString(PlayerMan::PLAYER_KEY, ""), "");
    }
    {
        GroupStart g;
        TableCopy t;
        t.Remove("UpgradeConfigs-b.json");
        g.fx.engine().resources().SetRoot(t.root());
        GameMan::Instance()->RegisterRemoteConfig();
        LogCapture cap;
        g.Arrive("b");
        EXPECT_EQ(g.pm().player.groupName, "b");
        EXPECT_EQ(cap.Count("upgrade table of group b unusable"), 1);
        EXPECT_TRUE(SameCosts(g.cm().upgradeConfig, g.Table("")));
    }
}

}  // namespace
