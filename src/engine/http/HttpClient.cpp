/*
 * Makes HTTP requests through one libcurl multi handle, or hands each to a process of its own when
 * a worker program is set. A request waits in active_ or aside_ until it ends; its outcome then
 * moves to ready_ as a Completion, which Poll() gives to the callback. Requests that fail while
 * starting go straight to ready_, so callbacks run from Poll() alone. Open() gets the library and
 * the multi handle together before a transfer, and CloseWhenIdle() lets both go once active_ is
 * empty. Nothing here locks, so a client must be used from one thread.
 */
#include "engine/http/HttpClient.h"

#include <curl/curl.h>

#include "engine/core/Log.h"
#include "engine/http/CurlLibrary.h"
#include "engine/http/HttpWorker.h"

namespace engine {
namespace {

CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}

std::string TooLargeText(std::size_t cap) {
    return "response larger than " + std::to_string(cap) + " bytes";
}

}  // namespace

// One transfer inside libcurl, which keeps raw pointers to this object, its errbuf and its
// postBody. It therefore has to stay at one heap address from Start() until Drop().
struct HttpClient::Request {
    std::shared_ptr<CurlLibrary> curl;  // first: let go after the handles below
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Callback callback;
    std::string body;
    std::string postBody;
    std::size_t cap = 0;
    bool tooLarge = false;
    char errbuf[CURL_ERROR_SIZE] = {};

    // Both calls go through curl, which is still held because members are destroyed after this
    // body. Either pointer may be null when Start() gave up early.
    ~Request() {
        if (easy) curl->easy_cleanup(easy);
        if (headers) curl->slist_free_all(headers);
    }

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* r = static_cast<Request*>(user);
        const std::size_t n = size * count;
        // The body never grows past the cap, so the subtraction cannot wrap. With a cap of 10 and
        // 8 bytes held, a block of 2 fits and a block of 3 is refused whole.
        if (n > r->cap - r->body.size()) {
            // Abort the transfer: the body would pass the cap.
            r->tooLarge = true;
            // Taking fewer bytes than offered makes libcurl end the transfer with a write error;
            // tooLarge lets Finish() tell it from others.
            return 0;
        }
        r->body.append(data, n);
        return n;
    }
};

struct HttpClient::Aside {
    HttpWorker worker;
    Callback callback;
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : options_(std::move(options)) {}

HttpClient::~HttpClient() {
    CancelAll();
}

// Leaves multi_ and curl_ both set or both empty, so the other methods need to test only multi_.
bool HttpClient::Open() {
    if (multi_) return true;
    curl_ = CurlLibrary::Acquire();
    if (curl_) multi_ = curl_->multi_init();
    if (!multi_) curl_.reset();
    return multi_ != nullptr;
}

void HttpClient::CloseWhenIdle() {
    if (!multi_ || !active_.empty()) return;
    // The cleanup function lives in the library, so it has to run before curl_ is released.
    curl_->multi_cleanup(Multi(multi_));
    multi_ = nullptr;
    curl_.reset();  // unloads libcurl unless another client holds it
}

HttpClient::RequestId HttpClient::Get(const std::string& url, Callback callback) {
    if (!options_.workerProgram.empty()) return StartAside(url, nullptr, std::move(callback));
    return Start(url, nullptr, std::move(callback));
}

HttpClient::RequestId HttpClient::PostForm(const std::string& url, const FormFields& fields,
                                           Callback callback) {
    if (!options_.workerProgram.empty()) return StartAside(url, &fields, std::move(callback));
    const std::string body = EncodeForm(fields);
    return Start(url, &body, std::move(callback));
}

std::string HttpClient::EncodeForm(const FormFields& fields) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto encode = [](std::string& out, const std::string& s) {
        // Bytes are taken as unsigned so that c >> 4 stays within 0 to 15. A space (0x20) becomes
        // "%20", and a two-byte UTF-8 character becomes two such groups.
        for (const unsigned char c : s) {
            const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                    (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
            if (unreserved) {
                out.push_back(static_cast<char>(c));
            } else {
                out.push_back('%');
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
            }
        }
    };
    std::string out;
    for (const auto& [key, value] : fields) {
        // Each pair writes at least its "=", so out is empty only before the first pair, even when
        // keys and values are empty.
        if (!out.empty()) out.push_back('&');
        encode(out, key);
        out.push_back('=');
        encode(out, value);
    }
    return out;
}

// Returns a usable id in every case: when a step fails, the error is queued under that id and
// reaches the callback at a later point, from Poll().
HttpClient::RequestId HttpClient::Start(const std::string& url, const std::string* postBody,
                                        Callback callback) {
    const RequestId id = nextId_++;
    if (!Open()) {
        Fail(id, std::move(callback), "HTTP client unavailable");
        return id;
    }
    auto r = std::make_unique<Request>();
    r->curl = curl_;
    r->id = id;
    r->callback = std::move(callback);
    r->cap = options_.maxBodyBytes;
    r->easy = curl_->easy_init();
    if (!r->easy) {
        Fail(id, std::move(r->callback), "HTTP request could not be created");
        CloseWhenIdle();
        return id;
    }
    CURL* e = r->easy;
    bool setOk = true;
    auto set = [&](CURLoption opt, auto value) {
        // The call stands left of && so that it is made even after an earlier option failed; one
        // check at the end covers them all. easy_setopt is variadic, so each value must already
        // have the exact type libcurl reads, hence 1L and the casts.
        setOk = curl_->easy_setopt(e, opt, value) == CURLE_OK && setOk;
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(r.get()));
    set(CURLOPT_ERRORBUFFER, r->errbuf);
    set(CURLOPT_WRITEFUNCTION, &Request::Write);
    set(CURLOPT_WRITEDATA, static_cast<void*>(r.get()));
    set(CURLOPT_NOSIGNAL, 1L);
    // Only the web: no file://, ftp:// or anything else, also not through a redirect.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, options_.maxRedirects);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caBundlePath.empty()) set(CURLOPT_CAINFO, options_.caBundlePath.c_str());
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
    // Refuses an announced oversized body before reading it; the write callback catches the rest.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
    if (postBody) {
        // libcurl does not copy POSTFIELDS, and the caller's string is gone once PostForm()
        // returns, so the request keeps its own copy.
        r->postBody = *postBody;
        r->headers = curl_->slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDS, r->postBody.c_str());
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->postBody.size()));
        set(CURLOPT_HTTPHEADER, r->headers);
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    if (!setOk) {
        Fail(id, std::move(r->callback), "HTTP request could not be configured");
        // Frees the easy handle before CloseWhenIdle() may close the multi handle and drop the
        // client's share of the library.
        r.reset();
        CloseWhenIdle();
        return id;
    }
    if (curl_->multi_add_handle(Multi(multi_), e) != CURLM_OK) {
        Fail(id, std::move(r->callback), "HTTP request could not be started");
        r.reset();
        CloseWhenIdle();
        return id;
    }
    active_.emplace(id, std::move(r));
    return id;
}

// Gives the job a copy of the current options, so later setter calls do not affect it. A process
// that cannot be started is reported as a failed answer by the worker's first Poll().
HttpClient::RequestId HttpClient::StartAside(const std::string& url, const FormFields* fields,
                                             Callback callback) {
    const RequestId id = nextId_++;
    HttpWorker::Job job{url, fields != nullptr, fields ? *fields : FormFields{}, options_};
    job.options.workerProgram.clear();
    aside_.emplace(
        id, std::unique_ptr<Aside>(new Aside{HttpWorker(options_.workerProgram, job), std::move(callback)}));
    return id;
}

void HttpClient::Fail(RequestId id, Callback callback, std::string error) {
    ready_.push_back(Completion{id, nextSeq_++, false, std::move(error), std::move(callback)});
}

// Turns a finished transfer into a Completion. It ends in Drop(), which frees r, so the caller
// must not touch r afterwards.
void HttpClient::Finish(Request& r, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    bool ok = false;
    std::string text;
    // Tested first because a body cut off by Write() arrives as a plain write error, whose text
    // would not mention the size.
    if (r.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        text = TooLargeText(r.cap);
    } else if (code != CURLE_OK) {
        // A time-out may leave libcurl's name lookup running on its own thread.
        if (code == CURLE_OPERATION_TIMEDOUT) CurlLibrary::Pin();
        text = curl_->easy_strerror(code);
        std::string detail = r.errbuf;
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
        if (!detail.empty() && detail != text) text += ": " + detail;
    } else {
        long status = 0;
        curl_->easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
        // Redirects are followed, so this is the status of the last answer. A 404 gives "HTTP
        // status 404" and its body is discarded.
        if (status >= 400) {
            text = "HTTP status " + std::to_string(status);
        } else {
            ok = true;
            text = std::move(r.body);
        }
    }
    ready_.push_back(Completion{r.id, nextSeq_++, ok, std::move(text), std::move(r.callback)});
    Drop(r);
}

void HttpClient::Drop(Request& r) {
    curl_->multi_remove_handle(Multi(multi_), r.easy);
    // Copied because erase() takes the key by reference, and r.id would be freed along with the
    // request.
    const RequestId id = r.id;
    active_.erase(id);  // frees r
}

void HttpClient::Poll() {
    if (multi_ && !active_.empty()) {
        int running = 0;
        curl_->multi_perform(Multi(multi_), &running);
        int left = 0;
        while (CURLMsg* msg = curl_->multi_info_read(Multi(multi_), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Request* r = nullptr;
            curl_->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
            // The result is passed by value: Finish() removes the handle from the multi handle,
            // after which msg is no longer valid.
            if (r) Finish(*r, msg->data.result);
        }
        CloseWhenIdle();
    }
    for (auto it = aside_.begin(); it != aside_.end();) {
        if (auto answer = it->second->worker.Poll()) {
            ready_.push_back(Completion{it->first, nextSeq_++, answer->ok, std::move(answer->text),
                                        std::move(it->second->callback)});
            it = aside_.erase(it);  // its process has ended
        } else {
            ++it;
        }
    }
    // Only what was ready before the first completion ran: a completion that starts a request which
    // fails at once must not keep this loop going.
    const std::uint64_t cutoff = nextSeq_;
    // Sequence numbers rise along ready_, so testing the front is enough. If nextSeq_ is 8,
    // completions 6 and 7 run, and a failure queued by 6 gets number 8 and waits for the next
    // Poll().
    while (!ready_.empty() && ready_.front().seq < cutoff) {
        // Taken out of the queue before the call, because the callback may start or cancel
        // requests and so change ready_. By then Cancel() no longer knows this id.
        Completion c = std::move(ready_.front());
        ready_.pop_front();
        if (c.callback) c.callback(c.ok, std::move(c.text));
    }
}

// An id is in at most one of the three containers, so the first match settles it.
bool HttpClient::Cancel(RequestId id) {
    if (aside_.erase(id) > 0) return true;  // its process is killed
    if (auto it = active_.find(id); it != active_.end()) {
        CurlLibrary::Pin();  // dropped midway: its name lookup may still be running
        Drop(*it->second);
        CloseWhenIdle();
        return true;
    }
    for (auto it = ready_.begin(); it != ready_.end(); ++it) {
        if (it->id == id) {
            ready_.erase(it);
            return true;
        }
    }
    return false;
}

// Drop() erases its entry, so begin() names another request each time round. Clearing ready_ also
// discards outcomes that were finished but not yet reported.
void HttpClient::CancelAll() {
    if (!active_.empty()) CurlLibrary::Pin();
    while (!active_.empty()) Drop(*active_.begin()->second);
    aside_.clear();
    ready_.clear();
    CloseWhenIdle();
}

std::size_t HttpClient::Pending() const {
    return active_.size() + aside_.size() + ready_.size();
}

}  // namespace engine
