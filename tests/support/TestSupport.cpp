/*
 * Gives the tests a throwaway data folder, a headless engine that runs on it, and ways to run the
 * game binary and read a child process's counters from a pipe. EngineFixture hands its TempDir's
 * path and the resource root to the engine it builds. Environment variables choose the resources,
 * the binary and an optional start delay, and are read at each call.
 */
#include "TestSupport.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace testing_support {
namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    for (int i = 0; i < 100; ++i) {
        fs::path p = fs::temp_directory_path() / ("scrivel-test-" + std::to_string(rd()));
        std::error_code ec;
        // False also when the name is already taken, so a folder that exists is never adopted; the
        // next random name is tried.
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

bool ReadReports(int fd, std::chrono::steady_clock::time_point deadline, bool untilEof, int64_t& last,
                 std::string& carry, int64_t returnAbove) {
    char buf[8192];
    for (;;) {
        int timeoutMs = -1;
        if (!untilEof) {
            // Worked out anew on each pass, so interrupted or partial reads do not extend the
            // deadline. Under untilEof the timeout stays -1 and poll waits without limit.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return true;
            timeoutMs = static_cast<int>(left.count());
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (ready == 0) continue;  // deadline check at the top
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;  // the child is gone
        carry.append(buf, static_cast<size_t>(n));
        // Rounds down to whole reports: with 20 bytes held, whole is 16, last comes from bytes 8
        // to 15, and 4 bytes wait for the next read.
        size_t whole = carry.size() / sizeof(int64_t) * sizeof(int64_t);
        if (whole > 0) std::memcpy(&last, carry.data() + whole - sizeof(int64_t), sizeof(int64_t));
        carry.erase(0, whole);
        if (whole > 0 && last > returnAbove) return true;
    }
}

void SlowStartIfAsked() {
    if (const char* ms = std::getenv("SCRIVEL_KILL_SLOW_START_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::strtol(ms, nullptr, 10)));
}

std::string ResourceRoot() {
    if (const char* env = std::getenv("SCRIVEL_RESOURCES")) return env;
    return std::string(SCRIVEL_SOURCE_DIR) + "/resources";
}

EngineFixture::EngineFixture(engine::Settings settings) {
    engine::EngineOptions o;
    o.dataDir = data_.str();
    o.resourceRoot = ResourceRoot();
    o.headless = true;
    o.openLogFile = false;
    engine_ = std::make_unique<engine::Engine>(o, std::move(settings));
}

EngineFixture::~EngineFixture() {
    // The engine goes first, while its data folder still exists.
    engine_.reset();
}

std::string GameBinary() {
    const char* b = std::getenv("SCRIVEL_BIN");
    return b ? b : "";
}

int RunGame(const std::string& args, std::string* output, bool withErrors) {
    const std::string cmd = GameBinary() + " " + args +
                            (!output      ? " >/dev/null 2>&1"
                             : withErrors ? " 2>&1"
                                          : " 2>/dev/null");
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    std::string out;
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int status = pclose(p);
    if (output) *output = std::move(out);
    // pclose gives a wait status, not the exit code itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
