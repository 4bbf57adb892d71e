#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Time-stamped log lines to stderr and, once a file is opened, to the log file in the data folder.
// Sinks let tests and tools watch the lines as they are written.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Past this size the log file is renamed to "<path>.1" (replacing the one before) and a new
    // file started, at open and while writing: the log never takes more than twice this.
    static constexpr std::size_t kRotateBytes = 2u << 20;

    // Opens (appends to) the log file; returns false and logs an error when it cannot.
    static bool OpenFile(const std::string& path, std::size_t rotateBytes = kRotateBytes);
    static void CloseFile();
    static void SetEcho(bool toStderr);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Counts lines that contain a text while alive; the test helper for "this was logged".
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(std::string_view needle) const;
    int Count(LogLevel level) const;
    const std::vector<std::pair<LogLevel, std::string>>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    int id_ = 0;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace engine
