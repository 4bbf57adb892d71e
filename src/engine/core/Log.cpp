/*
 * Formats each log line once and passes it to stderr, the open file and the registered sinks, in
 * that order. One shared state holds the file, its byte count and the sinks. The count is kept by
 * hand, so the size check before each write needs no file query; rotation resets it. LogCapture is
 * a sink that lives as long as its object and stores what it hears.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace engine {
namespace {

struct LogState {
    FILE* file = nullptr;
    std::string path;
    std::size_t written = 0;  // bytes in the open file
    std::size_t rotateBytes = Log::kRotateBytes;
    bool echo = true;
    int nextSink = 1;
    std::map<int, Log::Sink> sinks;
    ~LogState() {
        if (file) std::fclose(file);
    }
};

// Built on first use, so logging works during the start of other static objects; its destructor
// closes a file still open at exit.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "I";
        case LogLevel::Warning:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}

std::string Stamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // The part of the current second: a count ending in 4057 ms gives 57, printed as ".057".
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

// Keeps the current file as "<path>.1" and starts an empty one. A failed rename keeps writing to
// a new file anyway (truncating), so the log stays bounded either way.
void Rotate(LogState& s) {
    if (s.file) std::fclose(s.file);
    const std::string previous = s.path + ".1";
    const bool kept = std::rename(s.path.c_str(), previous.c_str()) == 0;
    // After a successful rename the path is free and "a" creates a new file; otherwise "w" empties
    // the old one.
    s.file = std::fopen(s.path.c_str(), kept ? "a" : "w");
    s.written = 0;
    if (s.file && !kept) {
        const std::string note = Stamp() + " W log: could not keep the full log as " + previous + "\n";
        // Written straight to the file, since Log::Write could enter Rotate again.
        std::fwrite(note.data(), 1, note.size(), s.file);
        s.written = note.size();
    }
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    const std::string line = Stamp() + " " + LevelName(level) + " " + std::string(text) + "\n";
    if (s.echo) std::fwrite(line.data(), 1, line.size(), stderr);
    if (s.file) {
        // Checked before writing so a line is not split between files: with a limit of 100 and 90
        // bytes written, a 20-byte line goes to the new file.
        if (s.written + line.size() > s.rotateBytes) Rotate(s);
        // Rotate leaves the file null when reopening fails; stderr and the sinks still get the
        // line.
        if (s.file) {
            std::fwrite(line.data(), 1, line.size(), s.file);
            std::fflush(s.file);
            s.written += line.size();
        }
    }
    // Copy so a sink may remove itself while being called.
    const auto sinks = s.sinks;
    for (const auto& [id, sink] : sinks) sink(level, text);
}

bool Log::OpenFile(const std::string& path, std::size_t rotateBytes) {
    LogState& s = State();
    CloseFile();
    s.path = path;
    s.rotateBytes = rotateBytes;
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) {
        // No file is open here, so this error reaches stderr and the sinks only.
        Error("cannot open log file " + path);
        return false;
    }
    // Moves to the end first, so that ftell gives the size of what earlier runs left.
    std::fseek(s.file, 0, SEEK_END);
    const long size = std::ftell(s.file);
    s.written = size > 0 ? static_cast<std::size_t>(size) : 0;
    if (s.written >= s.rotateBytes) Rotate(s);
    if (!s.file) {
        Error("cannot open log file " + path);
        return false;
    }
    return true;
}

void Log::CloseFile() {
    LogState& s = State();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetEcho(bool toStderr) {
    State().echo = toStderr;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    // Ids count up and are not reused, so removing an old id cannot hit a newer sink.
    const int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    State().sinks.erase(id);
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to remove it.
    id_ = Log::AddSink(
        [this](LogLevel level, std::string_view text) { lines_.emplace_back(level, std::string(text)); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

int LogCapture::Count(std::string_view needle) const {
    int n = 0;
    for (const auto& [level, text] : lines_)
        if (text.find(needle) != std::string::npos) ++n;
    return n;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& [l, text] : lines_)
        if (l == level) ++n;
    return n;
}

}  // namespace engine
