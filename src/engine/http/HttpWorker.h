#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/ChildProcess.h"
#include "engine/http/HttpClient.h"

namespace engine {

// One request made by a short process of a worker program (this game's binary, started with
// kFlag), so that libcurl and its TLS libraries are loaded there and never in the game's process.
//
// The request goes to the process on its standard input, never on its command line (a form may
// carry the player's data); the process makes it with an in-process HttpClient and writes the
// answer to its standard output. Each is a short frame of length-prefixed fields. Whatever else
// happens — the process cannot start, dies, hangs past the request's time-out, writes something
// that is not an answer — is a failed request with one log line.
class HttpWorker {
public:
    static constexpr const char* kFlag = "--http-request";
    // Past the request's own time-out, how long the process has to start and answer.
    static constexpr std::chrono::milliseconds kGrace{3000};

    struct Job {
        std::string url;
        bool post = false;
        HttpClient::FormFields fields;  // sent url-encoded when post
        HttpClient::Options options;
    };
    struct Answer {
        bool ok = false;
        std::string text;
    };

    // Starts `program kFlag` and hands it the job.
    HttpWorker(const std::string& program, const Job& job);
    // Kills the process if it has not ended.
    ~HttpWorker() = default;
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Advances without waiting; the answer once it is there (asked again, nullopt).
    std::optional<Answer> Poll();

    // The worker process: reads one job from `in`, makes the request and writes the answer to
    // `out`. 0 when answered; 2 when the job cannot be read, 3 when the answer cannot be written.
    static int Serve(int in, int out);
    // Serve() on the standard input and output, its log lines to the standard error.
    static int Main();

    // The frames (for tests).
    static std::string EncodeJob(const Job& job);
    static std::optional<Job> DecodeJob(const std::string& frame);
    static std::string EncodeAnswer(const Answer& answer);
    static std::optional<Answer> DecodeAnswer(const std::string& frame);

private:
    // Reads what the process has written; nullopt while that is fine.
    std::optional<Answer> Drain();
    Answer Failed(std::string why);

    std::optional<ChildProcess> child_;
    std::string job_;  // frame still to send from sent_
    std::size_t sent_ = 0;
    std::string answer_;  // read so far
    bool ended_ = false;  // end of file read
    std::size_t cap_ = 0;
    std::chrono::milliseconds allowed_{0};
    std::chrono::steady_clock::time_point deadline_;
    std::optional<Answer> result_;
    bool reported_ = false;
};

}  // namespace engine
