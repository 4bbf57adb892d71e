// The kill and corruption drills of tools/drills, at a size for every test run (the full runs are
// in the tools' own defaults).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "../support/TestSupport.h"

namespace {

int RunDrill(const std::string& tool, const std::string& args) {
    const std::string cmd = "python3 " + std::string(SCRIVEL_SOURCE_DIR) + "/tools/drills/" + tool +
                            " --bin " + testing_support::GameBinary() + " " + args;
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Drills, KillsAtRandomMomentsLoseNothing) {
    if (testing_support::GameBinary().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    EXPECT_EQ(RunDrill("kill_drill.py", "--kills 24 --max-wait 0.8 --restart-every 6 --seed 7"), 0);
}

TEST(Drills, ADamagedStoreNeverStopsTheGame) {
    if (testing_support::GameBinary().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    EXPECT_EQ(RunDrill("corrupt_drill.py", "--rounds 40 --seed 7"), 0);
}

// Twenty levels where every ad ends its own way (watched, skipped, closed early, no fill, never
// answered): the run plays them all, with no hang, no sanitizer report and no runaway memory. The
// sanitizers hold freed memory back on purpose, so their build is not held to a memory figure.
TEST(Drills, RandomAdOutcomesNeitherStallNorGrowTheGame) {
    if (testing_support::GameBinary().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
#if defined(__SANITIZE_ADDRESS__)
    const std::string growth = "--max-growth 1000";
#else
    const std::string growth = "--max-growth 0.25";
#endif
    EXPECT_EQ(RunDrill("soak.py", "--levels 20 --first 5 --policy random --seed 3 --stall 120 " + growth), 0);
}

}  // namespace
