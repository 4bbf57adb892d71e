#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace testing_support {

// A private, empty folder removed when the fixture ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Reads whole 8-byte reports (a child's int64 counters) from a pipe until `deadline`, or until it
// closes when `untilEof`, or as soon as a report above `returnAbove` has come; `last` is the newest
// report, `carry` holds a partly read one. False on a read error.
bool ReadReports(int fd, std::chrono::steady_clock::time_point deadline, bool untilEof, int64_t& last,
                 std::string& carry, int64_t returnAbove = INT64_MAX);

// In the child of a kill test: sleeps SCRIVEL_KILL_SLOW_START_MS milliseconds first when that is
// set, to play a busy machine's slow start on demand.
void SlowStartIfAsked();

// The repository's resources/ folder.
std::string ResourceRoot();

// The game binary under test (SCRIVEL_BIN), "" when the suite runs without one.
std::string GameBinary();
// Runs the game binary with `args` (shell words) and returns its exit code, -1 when it did not exit
// normally. Its standard output goes to `output` when given, with its standard error (the log
// lines) too when `withErrors`; the rest goes nowhere.
int RunGame(const std::string& args, std::string* output = nullptr, bool withErrors = false);

// A headless engine on a temporary data folder, with every game component registered.
class EngineFixture {
public:
    explicit EngineFixture(engine::Settings settings = engine::Settings());
    ~EngineFixture();
    engine::Engine& engine() { return *engine_; }
    const TempDir& data() const { return data_; }
    // Steps frames of `dt` seconds (default: one 60 Hz frame).
    void Frames(int n, float dt = 1.0f / 60.0f) { engine_->RunFrames(n, dt); }

private:
    TempDir data_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
