// The record survives the harshest exit: a child process plays (diamonds, skins, levels) as fast as
// it can and is SIGKILLed at random moments. After every kill the stored record must load without a
// fault and equal the state after the last change the child saw return, or after the one it was in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

#include "../support/TestSupport.h"
#include "PlayerTestSupport.h"
#include "engine/core/Log.h"

using scrivel::PlayerInfo;
using scrivel::PlayerMan;

using testing_support::ReadReports;

namespace {

// Change number k (from 1): k % 3 == 0 adds k % 7 + 1 diamonds, 1 claims skin k % 30 + 1, 2 raises
// the level by one. The expected record after n changes follows from that alone.
void ApplyChange(PlayerMan& pm, int64_t k) {
    switch (k % 3) {
        case 0:
            pm.AddDiamonds(static_cast<int>(k % 7) + 1, "pass", "", 0, false);
            break;
        case 1:
            pm.SetClaimedSkin(static_cast<int>(k % 30) + 1);
            break;
        default:
            pm.SetLevel(pm.GetLevel() + 1);
            break;
    }
}

struct Expected {
    int level = 1;
    int diamonds = 0;
    std::set<int> skins{1};
};

Expected AfterChanges(int64_t n) {
    Expected e;
    for (int64_t k = 1; k <= n; ++k) {
        if (k % 3 == 0) e.diamonds += static_cast<int>(k % 7) + 1;
        if (k % 3 == 1) e.skins.insert(static_cast<int>(k % 30) + 1);
        if (k % 3 == 2) ++e.level;
    }
    return e;
}

bool Matches(const PlayerInfo& p, const Expected& e) {
    if (p.level != e.level || p.diamonds != e.diamonds || !p.skinMap) return false;
    std::set<int> owned;
    for (const auto& [id, has] : *p.skinMap)
        if (has) owned.insert(id);
    return owned == e.skins;
}

// The child: its own engine on the shared data folder, continuing after change `done`.
[[noreturn]] void PlayForever(const std::string& dataDir, int64_t done, int reportFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    testing_support::SlowStartIfAsked();
    engine::Log::SetEcho(false);
    player_test::FixedClock clock(player_test::kT0);
    scrivel::AppConstant::GamePrefix = "Scrivel/";
    engine::EngineOptions o;
    o.dataDir = dataDir;
    o.resourceRoot = testing_support::ResourceRoot();
    o.openLogFile = false;
    engine::Engine eng(o);
    PlayerMan& pm = *PlayerMan::Instance();
    pm.InitData();
    if (!Matches(pm.player, AfterChanges(done))) _exit(3);
    for (int64_t k = done + 1;; ++k) {
        ApplyChange(pm, k);
        if (write(reportFd, &k, sizeof k) != sizeof k) _exit(5);
    }
}

TEST(PlayerKill, EveryReturnedChangeSurvivesSigkill) {
    ASSERT_FALSE(engine::Engine::Exists()) << "fork without an engine of our own";
    testing_support::TempDir dir;
    uint32_t seed = 20240612;
    if (const char* s = std::getenv("SCRIVEL_KILL_SEED"))
        seed = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
    std::printf("kill test seed %u (set SCRIVEL_KILL_SEED to repeat another)\n", seed);
    std::mt19937 rng(seed);

    constexpr int kRounds = 40;
    constexpr std::chrono::seconds kFirstChangeWait{60};
    int64_t onDisk = 0;  // changes the record held after the previous round
    int roundsWithChanges = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + " (seed " + std::to_string(seed) + ")");
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            PlayForever(dir.str(), onDisk, fds[1]);
        }
        close(fds[1]);

        // One round in four dies while starting up or on its first changes, timed from the start.
        // The others die mid-play, timed from the child's first change: on a busy machine the
        // start alone may take longer than any delay from the start.
        const bool early = rng() % 4 == 0;
        const auto delay = std::chrono::microseconds(early ? rng() % 5000 : rng() % 100000);
        int64_t last = onDisk;
        std::string carry;
        bool readOk = early || ReadReports(fds[0], std::chrono::steady_clock::now() + kFirstChangeWait, false,
                                           last, carry, onDisk);
        readOk = readOk && ReadReports(fds[0], std::chrono::steady_clock::now() + delay, false, last, carry);
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const bool drained = ReadReports(fds[0], {}, true, last, carry);
        close(fds[0]);
        ASSERT_TRUE(readOk && drained);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped by itself with code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
            << " (3: it did not find the record the last round left)";
        ASSERT_TRUE(carry.empty()) << "a torn report";
        ASSERT_TRUE(early || last > onDisk) << "no change within " << kFirstChangeWait.count() << " s";

        std::string text;
        {
            engine::Prefs prefs;
            ASSERT_TRUE(prefs.Open(dir.str() + "/prefs.db"));
            text = prefs.GetString(PlayerMan::PLAYER_KEY, "");
        }
        if (last == 0 && text.empty()) continue;  // killed before the first change was stored
        std::string error;
        const auto p = PlayerInfo::FromJson(text, 0, error);
        ASSERT_TRUE(p) << "the stored record does not load: " << error << "\n" << text;
        int64_t now = -1;
        for (const int64_t n : {last, last + 1})
            if (Matches(*p, AfterChanges(n))) now = n;
        ASSERT_NE(now, -1) << "the record is neither the state after change " << last
                           << " nor after the next one\n"
                           << text;
        if (last > onDisk) ++roundsWithChanges;
        onDisk = now;
    }
    std::printf("%lld changes over %d rounds with changes\n", static_cast<long long>(onDisk),
                roundsWithChanges);
    EXPECT_GT(roundsWithChanges, kRounds / 2) << "without changes before the kills the test proves nothing";
}

}  // namespace
