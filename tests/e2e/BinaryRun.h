#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

// The game binary under test (the build sets SCRIVEL_BIN); empty when unknown.
inline std::string Bin() {
    const char* b = std::getenv("SCRIVEL_BIN");
    return b ? b : "";
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the binary with `args` (shell words), its output appended to `output` (or discarded). Its
// exit code; 128 + the signal when a signal ended it (a run past `timeoutSeconds` is killed: 137).
inline int RunBinary(const std::string& args, int timeoutSeconds = 600,
                     const std::string& output = "/dev/null") {
    const std::string cmd = "timeout -s KILL " + std::to_string(timeoutSeconds) + " " + Bin() + " " + args +
                            " >>'" + output + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + (WIFSIGNALED(rc) ? WTERMSIG(rc) : 0);
}

}  // namespace e2e
