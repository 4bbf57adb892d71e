/*
 * Passes one HTTP request to a child process and brings its answer back. On the parent's side the
 * constructor encodes the job and starts the child; each Poll() then sends, reads and checks for
 * exit or deadline until there is one Answer to give. The child enters at Main(), and Serve()
 * reads the whole job, runs it on an HttpClient of its own and writes the answer. Both directions
 * use the same length-prefixed fields, so each encoder must change together with its decoder.
 */
#include "engine/http/HttpWorker.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kJobMagic = "scrivel-http-request 1";
// A job is a URL and a form: anything near this is not one of ours.
constexpr std::size_t kMaxJobBytes = 16u << 20;
// An answer is the body (at most the cap) or an error text.
constexpr std::size_t kAnswerSlack = 64u << 10;

// Writes a field as a four-byte length, highest byte first, then its bytes: "GET" becomes 0 0 0 3
// G E T. Fields may thus hold any byte, zero included, but must be shorter than 4 GiB.
void Put(std::string& out, const std::string& field) {
    const auto n = static_cast<std::uint32_t>(field.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((n >> shift) & 0xff));
    out += field;
}

// Reads the fields of a frame in order; every field must be whole.
class Fields {
public:
    // Keeps a reference, so the frame must outlive the reader.
    explicit Fields(const std::string& frame) : frame_(frame) {}
    bool Next(std::string& out) {
        if (frame_.size() - pos_ < 4) return false;
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(frame_[pos_ + i]);
        // Compares with what is left instead of adding n to pos_, so a huge length cannot
        // overflow. In a 7-byte frame a first length of 3 fits and 4 is refused.
        if (frame_.size() - pos_ - 4 < n) return false;
        out.assign(frame_, pos_ + 4, n);
        pos_ += 4 + n;
        return true;
    }
    // A decimal number in [0, max].
    bool Number(std::uint64_t& out, std::uint64_t max) {
        std::string s;
        // Nineteen digits always fit in 64 bits, so the sum below cannot overflow before it is
        // compared with max.
        if (!Next(s) || s.empty() || s.size() > 19) return false;
        out = 0;
        for (const char c : s) {
            if (c < '0' || c > '9') return false;
            out = out * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return out <= max;
    }
    bool AtEnd() const { return pos_ == frame_.size(); }

private:
    const std::string& frame_;
    std::size_t pos_ = 0;
};

// write() may take only part of the data, so this goes on from where it stopped and retries when a
// signal interrupts.
bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// The order of the fields is the format: DecodeJob() reads them back in this order, and the pair
// count must come before the pairs.
std::string HttpWorker::EncodeJob(const Job& job) {
    const HttpClient::Options& o = job.options;
    std::string out;
    Put(out, kJobMagic);
    Put(out, job.post ? "POST" : "GET");
    Put(out, job.url);
    Put(out, std::to_string(o.connectTimeout.count()));
    Put(out, std::to_string(o.totalTimeout.count()));
    Put(out, std::to_string(o.maxBodyBytes));
    Put(out, std::to_string(o.maxRedirects));
    Put(out, o.caBundlePath);
    Put(out, std::to_string(job.fields.size()));
    for (const auto& [key, value] : job.fields) {
        Put(out, key);
        Put(out, value);
    }
    return out;
}

std::optional<HttpWorker::Job> HttpWorker::DecodeJob(const std::string& frame) {
    Fields in(frame);
    Job job;
    std::string magic, method;
    std::uint64_t connect = 0, total = 0, cap = 0, redirects = 0, count = 0;
    constexpr std::uint64_t kDay = 24ull * 3600 * 1000;
    // Reads run left to right and stop at the first bad field. The pair count is bounded by the
    // frame: a pair takes at least 8 bytes for its two lengths, so 80 bytes can never announce
    // more than 10.
    if (!in.Next(magic) || magic != kJobMagic || !in.Next(method) || (method != "GET" && method != "POST") ||
        !in.Next(job.url) || !in.Number(connect, kDay) || !in.Number(total, kDay) ||
        !in.Number(cap, std::numeric_limits<std::uint32_t>::max()) || !in.Number(redirects, 1000) ||
        !in.Next(job.options.caBundlePath) || !in.Number(count, frame.size() / 8))
        return std::nullopt;
    job.post = method == "POST";
    job.options.connectTimeout = std::chrono::milliseconds(connect);
    job.options.totalTimeout = std::chrono::milliseconds(total);
    job.options.maxBodyBytes = static_cast<std::size_t>(cap);
    job.options.maxRedirects = static_cast<long>(redirects);
    for (std::uint64_t i = 0; i < count; ++i) {
        auto& [key, value] = job.fields.emplace_back();
        if (!in.Next(key) || !in.Next(value)) return std::nullopt;
    }
    if (!in.AtEnd()) return std::nullopt;
    return job;
}

std::string HttpWorker::EncodeAnswer(const Answer& answer) {
    std::string out;
    Put(out, answer.ok ? "1" : "0");
    Put(out, answer.text);
    return out;
}

std::optional<HttpWorker::Answer> HttpWorker::DecodeAnswer(const std::string& frame) {
    Fields in(frame);
    std::string flag;
    Answer a;
    if (!in.Next(flag) || (flag != "0" && flag != "1") || !in.Next(a.text) || !in.AtEnd())
        return std::nullopt;
    a.ok = flag == "1";
    return a;
}

HttpWorker::HttpWorker(const std::string& program, const Job& job)
    : job_(EncodeJob(job)),
      cap_(job.options.maxBodyBytes + kAnswerSlack),
      allowed_(std::chrono::duration_cast<std::chrono::milliseconds>(job.options.totalTimeout) + kGrace),
      deadline_(std::chrono::steady_clock::now() + allowed_) {
    std::string error;
    // A failed start is kept in result_ and handed out by the first Poll(), so the caller has one
    // path for all failures.
    child_ = ChildProcess::Start(program, {kFlag}, true, &error);
    if (!child_) result_ = Failed("could not be started: " + error);
}

// Logs the reason and ends the child, which is null when it never started.
HttpWorker::Answer HttpWorker::Failed(std::string why) {
    const std::string text = "HTTP request process " + why;
    Log::Warning("http: " + text);
    if (child_) child_->Kill();
    return Answer{false, text};
}

// Collects what can be read now into answer_. An empty return means only that nothing went wrong;
// ended_ says whether the output is complete.
std::optional<HttpWorker::Answer> HttpWorker::Drain() {
    char buf[64 * 1024];
    while (!ended_) {
        const ssize_t n = read(child_->fd(), buf, sizeof buf);
        if (n > 0) {
            answer_.append(buf, static_cast<std::size_t>(n));
            if (answer_.size() > cap_) return Failed("answered more than " + std::to_string(cap_) + " bytes");
        } else if (n == 0 || errno == ECONNRESET) {
            // Reset: it closed its end with some of the job unread. How it ended tells the rest.
            ended_ = true;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        } else if (errno != EINTR) {
            return Failed(std::string("could not be read: ") + std::strerror(errno));
        }
    }
    return std::nullopt;
}

// Gives the answer once and nothing after that. child_ is null only when the constructor already
// set result_, so each use of it here has to stay behind a !result_ test.
std::optional<HttpWorker::Answer> HttpWorker::Poll() {
    if (reported_) return std::nullopt;
    if (!result_ && sent_ < job_.size()) {
        const long n = child_->Send(job_.data() + sent_, job_.size() - sent_);
        // A process that stopped reading has ended or will: how it ended says what went wrong.
        sent_ = n < 0 ? job_.size() : sent_ + static_cast<std::size_t>(n);
        // Serve() reads up to the end of its input, so it does not begin the request until this is
        // called.
        if (sent_ == job_.size()) child_->EndInput();
    }
    // Reading on every call keeps a long answer from blocking the child. It may still write more
    // and exit before TryWait() below, hence the second Drain() there.
    if (!result_) result_ = Drain();
    if (!result_) {
        if (const std::optional<int> status = child_->TryWait()) {
            // It has ended: all it wrote is there to read.
            result_ = Drain();
            // A bad exit outweighs whatever was written, so a partial answer is not decoded.
            if (!result_ && !(WIFEXITED(*status) && WEXITSTATUS(*status) == 0))
                result_ = Failed(ChildProcess::Describe(*status));
            if (!result_) {
                result_ = ended_ ? DecodeAnswer(answer_) : std::nullopt;
                if (!result_) result_ = Failed("gave no readable answer");
            }
        } else if (std::chrono::steady_clock::now() >= deadline_) {
            // Reached only while the child still runs: one that has already exited is judged by
            // its answer, even past the deadline.
            result_ = Failed("did not answer within " + std::to_string(allowed_.count()) + " ms");
        }
    }
    if (!result_) return std::nullopt;
    // A moved-from optional still holds a value, so this flag, not result_, stops a second report.
    reported_ = true;
    return std::move(result_);
}

// Returns the exit status: 0 when an answer was written, 2 for an unusable job, 3 when writing
// failed. A failed HTTP request is still an answer and gives 0.
int HttpWorker::Serve(int in, int out) {
    std::string frame;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A negative n is caught by the first test, so the cast sees only real byte counts.
        if (n < 0 || frame.size() + static_cast<std::size_t>(n) > kMaxJobBytes) {
            Log::Error("cannot read the request");
            return 2;
        }
        if (n == 0) break;
        frame.append(buf, static_cast<std::size_t>(n));
    }
    auto job = DecodeJob(frame);
    if (!job) {
        Log::Error("not a request (" + std::to_string(frame.size()) + " bytes)");
        return 2;
    }
    std::optional<Answer> answer;
    {
        // DecodeJob() leaves workerProgram empty, so this client makes the request in this process
        // instead of starting another.
        HttpClient client(job->options);
        const auto done = [&](bool ok, std::string text) { answer = Answer{ok, std::move(text)}; };
        if (job->post)
            client.PostForm(job->url, job->fields, done);
        else
            client.Get(job->url, done);
        while (!answer) {
            client.Poll();
            // Poll() does not wait, so the pause keeps this loop from using a whole core.
            if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return WriteAll(out, EncodeAnswer(*answer)) ? 0 : 3;
}

int HttpWorker::Main() {
    // The game's process logs how the request went; only what went wrong here is worth a line.
    Log::SetEcho(false);
    // Standard output carries the answer frame, so log lines go to standard error.
    Log::AddSink([](LogLevel level, std::string_view text) {
        if (level != LogLevel::Info) std::cerr << "http request: " << text << '\n';
    });
    return Serve(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace engine
