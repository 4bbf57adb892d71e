// The store's promise under the harshest exit: a child process writes as fast as it can and is
// SIGKILLed at random moments; after each kill the file must open and hold the last write the
// child saw succeed, or the one it was doing, and never a mix of two.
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
#include <string>

#include "../support/TestSupport.h"
#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

using testing_support::ReadReports;

namespace {

// A few KB of text for counter value n. The filler depends on n, so a text torn between two
// writes cannot equal the text of any single value.
std::string RecordText(int64_t n) {
    std::string text = "{\"counter\":" + std::to_string(n) + ",\"fill\":\"";
    uint32_t x = static_cast<uint32_t>(n) * 2654435761u + 12345u;
    while (text.size() < 3500) {
        x = x * 1664525u + 1013904223u;
        text += static_cast<char>('a' + (x >> 24) % 26);
    }
    return text + "\",\"tail\":" + std::to_string(n) + "}";
}

// Write number w (from 1) is SetInt("counter", (w + 1) / 2) when odd and SetString("record",
// RecordText(w / 2)) when even, so after w writes the counter is (w + 1) / 2 and the record w / 2.
struct State {
    int64_t counter = 0;
    int64_t record = 0;  // 0: no record yet
    int64_t Writes() const { return counter + record; }
    bool operator==(const State&) const = default;
};

State AfterWrites(int64_t w) {
    return {(w + 1) / 2, w / 2};
}

// The child: a fresh connection of its own, writing from `next` on and reporting each write
// that returned true. It never stops by itself.
[[noreturn]] void WriteForever(const std::string& file, int64_t next, int reportFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    testing_support::SlowStartIfAsked();
    engine::Log::SetEcho(false);
    Prefs prefs;
    if (!prefs.Open(file)) _exit(3);
    for (int64_t w = next;; ++w) {
        const bool ok = (w % 2 == 1) ? prefs.SetInt("counter", static_cast<int32_t>((w + 1) / 2))
                                     : prefs.SetString("record", RecordText(w / 2));
        if (!ok) _exit(4);
        if (write(reportFd, &w, sizeof w) != sizeof w) _exit(5);
    }
}

TEST(PrefsKill, LastReturnedWriteSurvivesSigkill) {
    prefs_test::TempDir dir;
    const std::string file = dir.File("prefs.db");
    uint32_t seed = 20240611;
    if (const char* s = std::getenv("SCRIVEL_KILL_SEED"))
        seed = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
    std::printf("kill test seed %u (set SCRIVEL_KILL_SEED to repeat another)\n", seed);
    std::mt19937 rng(seed);

    constexpr int kRounds = 60;
    constexpr std::chrono::seconds kFirstWriteWait{60};
    State disk;  // what the file held after the previous round
    int64_t totalWrites = 0;
    int roundsWithWrites = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + " (seed " + std::to_string(seed) + ")");
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        const int64_t before = disk.Writes();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriteForever(file, before + 1, fds[1]);
        }
        close(fds[1]);

        // One round in four dies while opening or on its first writes, timed from the start. The
        // others die mid-stream, timed from the child's first write: on a busy machine the start
        // alone may take longer than any delay from the start.
        const bool early = rng() % 4 == 0;
        const auto delay = std::chrono::microseconds(early ? rng() % 3000 : rng() % 120000);
        int64_t last = before;
        std::string carry;
        bool readOk = early || ReadReports(fds[0], std::chrono::steady_clock::now() + kFirstWriteWait, false,
                                           last, carry, before);
        readOk = readOk && ReadReports(fds[0], std::chrono::steady_clock::now() + delay, false, last, carry);
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const bool drained = ReadReports(fds[0], {}, true, last, carry);
        close(fds[0]);
        ASSERT_TRUE(readOk && drained) << "reading the child's reports failed";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped by itself with code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
            << " (3: open failed, 4: a write failed)";
        ASSERT_TRUE(carry.empty()) << "a torn report";
        ASSERT_TRUE(early || last > before) << "no write within " << kFirstWriteWait.count() << " s";

        Prefs prefs;
        LogCapture cap;
        ASSERT_TRUE(prefs.Open(file));
        State now;
        now.counter = prefs.GetInt("counter", 0);
        if (prefs.HasKey("record")) {
            const std::string text = prefs.GetString("record");
            const std::string prefix = "{\"counter\":";
            ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << "record is not whole";
            now.record = std::strtoll(text.c_str() + prefix.size(), nullptr, 10);
            ASSERT_EQ(text, RecordText(now.record)) << "record is torn or mixed";
            ASSERT_GT(now.record, 0);
        }
        EXPECT_EQ(cap.Count(LogLevel::Error), 0);
        prefs.Close();

        // Exactly the state after some number of writes, and that number is the last one the
        // child saw return, or the one it was in the middle of.
        ASSERT_EQ(now, AfterWrites(now.Writes()))
            << "counter " << now.counter << " and record " << now.record << " do not belong to one moment";
        ASSERT_GE(now.Writes(), last) << "a write that returned true was lost";
        ASSERT_LE(now.Writes(), last + 1) << "the file holds writes nobody made";
        totalWrites += last - before;
        if (last > before) ++roundsWithWrites;
        disk = now;
    }
    std::printf("%lld writes in %d rounds with writes\n", static_cast<long long>(totalWrites),
                roundsWithWrites);
    // Without writes before the kills the test would prove nothing.
    EXPECT_GT(roundsWithWrites, kRounds / 2);
}

}  // namespace
