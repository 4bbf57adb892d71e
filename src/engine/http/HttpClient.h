#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class CurlLibrary;
class HttpWorker;

// Non-blocking HTTP over libcurl's multi interface, driven from the main loop. libcurl is loaded
// for the first request and let go once none is left (CurlLibrary). With a worker program, each
// request is made by a short process of that program instead (HttpWorker), and libcurl is never
// loaded here; the answers are the same.
//
// Every request carries its own completion; Poll() (once per frame) advances all transfers without
// waiting and calls the completions of finished requests on the calling thread. A completion gets
// (true, body) for a 2xx/3xx answer and (false, error text) for anything else: network errors,
// time-outs, HTTP status >= 400 ("HTTP status 500"), a body over the size cap, a scheme other
// than http/https. Completions always run from Poll(), never from inside Get/PostForm.
class HttpClient {
public:
    using Callback = std::function<void(bool ok, std::string bodyOrError)>;
    using RequestId = std::uint64_t;
    using FormFields = std::vector<std::pair<std::string, std::string>>;

    struct Options {
        std::chrono::milliseconds connectTimeout{10000};
        std::chrono::milliseconds totalTimeout{30000};
        std::size_t maxBodyBytes = 1024 * 1024;
        long maxRedirects = 5;
        // Certificate bundle file; empty uses the system's store. Verification is always on.
        std::string caBundlePath;
        // A program that makes requests when started with HttpWorker::kFlag (this game's binary);
        // empty makes them in this process.
        std::string workerProgram;
    };

    HttpClient();
    explicit HttpClient(Options options);
    // Cancels every request still in flight; their completions are not called.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    RequestId Get(const std::string& url, Callback callback);
    // Sends the fields url-encoded, in the given order, as application/x-www-form-urlencoded.
    RequestId PostForm(const std::string& url, const FormFields& fields, Callback callback);

    // Advances transfers and runs completions; never blocks. Completions may start or cancel requests;
    // requests that finish during this call's completions are reported by the next Poll().
    void Poll();

    // Drops a request; its completion is not called. False when the id is unknown or already reported.
    bool Cancel(RequestId id);
    void CancelAll();

    // Requests started and not yet reported (in flight or finished awaiting Poll).
    std::size_t Pending() const;

    // Apply to requests started afterwards.
    void SetConnectTimeout(std::chrono::milliseconds timeout) { options_.connectTimeout = timeout; }
    void SetTotalTimeout(std::chrono::milliseconds timeout) { options_.totalTimeout = timeout; }
    void SetMaxBodyBytes(std::size_t bytes) { options_.maxBodyBytes = bytes; }
    void SetWorkerProgram(std::string program) { options_.workerProgram = std::move(program); }
    const Options& options() const { return options_; }

    // Percent-encodes fields as "k=v&k2=v2" (RFC 3986 unreserved characters kept).
    static std::string EncodeForm(const FormFields& fields);

private:
    struct Request;
    struct Aside;
    struct Completion {
        RequestId id = 0;
        std::uint64_t seq = 0;
        bool ok = false;
        std::string text;
        Callback callback;
    };

    RequestId Start(const std::string& url, const std::string* postBody, Callback callback);
    RequestId StartAside(const std::string& url, const FormFields* fields, Callback callback);
    void Finish(Request& request, int curlCode);
    void Fail(RequestId id, Callback callback, std::string error);
    void Drop(Request& request);
    // Loads libcurl and makes the multi handle when there is none; false when that fails.
    bool Open();
    // Lets libcurl go when no request is in flight.
    void CloseWhenIdle();

    Options options_;
    std::shared_ptr<CurlLibrary> curl_;  // while multi_ is open
    void* multi_ = nullptr;              // CURLM*
    RequestId nextId_ = 1;
    std::uint64_t nextSeq_ = 1;
    std::unordered_map<RequestId, std::unique_ptr<Request>> active_;
    std::unordered_map<RequestId, std::unique_ptr<Aside>> aside_;  // made by worker processes
    std::deque<Completion> ready_;
};

}  // namespace engine
