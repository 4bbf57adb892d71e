/*
 * Answers HTTP requests from a table of scripted responses and records what it received. The
 * constructor binds a port and starts the acceptor thread, which hands each connection to a worker
 * that parses one request, records it, looks up its script and sends the answer. mutex_ guards the
 * scripts, the recorded requests and the growing worker list. Waits for input last at most 20ms at
 * a time and a scripted delay waits on a condition variable, so the threads notice stop_ soon and
 * the destructor can join them.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace test {
namespace {

// Port and address go in network byte order. Port 0 asks the kernel to pick a free port when the
// socket is bound.
sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool SendAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        // send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return; otherwise SIGPIPE could end the whole test
        // process.
        const ssize_t k = ::send(fd, data, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        data += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

bool SendAll(int fd, const std::string& s) {
    return SendAll(fd, s.data(), s.size());
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 127 may have, so it goes
    // through unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Returns -1 for anything but a hex digit, which lets UrlDecode tell a real escape from a stray
// percent sign.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in a single pass: "%2B" gives 2 * 16 + 11 = 43, a plus sign, and the result is not
// looked at again, so "%2520" becomes "%20". A percent sign without two hex digits after it is
// copied as it stands.
std::string UrlDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

}  // namespace

TestHttpServer::TestHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("test server: socket failed");
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = Loopback(0);
    // The socket listens before the constructor returns, so a client may connect at once and the
    // kernel queues it until AcceptLoop gets there.
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 64) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("test server: bind/listen failed");
    }
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    // bind was given port 0, so the real number is known only after getsockname has filled in the
    // address.
    port_ = ntohs(a.sin_port);
    // Started last, because the thread uses listenFd_ at once and a throw above must not leave a
    // running thread behind.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    {
        // stop_ is atomic, but it is set under the mutex so that a worker cannot check it, miss
        // the notification and then sleep through its whole delay.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopCv_.notify_all();
    acceptor_.join();
    // The acceptor has stopped, so the worker list no longer grows.
    for (std::thread& t : workers_) t.join();
    ::close(listenFd_);
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::Script(const std::string& path, ScriptedResponse response) {
    std::lock_guard lock(mutex_);
    // Scripting a path again replaces its answer for requests looked up from then on.
    scripts_[path] = std::move(response);
}

std::vector<ReceivedRequest> TestHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return received_;
}

int TestHttpServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Paths are stored without their query, so "/cfg?x=1" counts for "/cfg".
    return static_cast<int>(std::count_if(received_.begin(), received_.end(),
                                          [&](const ReceivedRequest& r) { return r.path == path; }));
}

int TestHttpServer::UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);  // never listened on: connecting is refused
    return ntohs(a.sin_port);
}

std::vector<std::pair<std::string, std::string>> TestHttpServer::DecodeForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    if (body.empty()) return out;
    std::size_t start = 0;
    // The <= lets a trailing separator yield one last empty field: for "a=1&" the second round
    // starts at 4, the size, and adds an empty name with an empty value.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string part = body.substr(start, end - start);
        const auto eq = part.find('=');
        if (eq == std::string::npos) {
            out.emplace_back(UrlDecode(part), "");
        } else {
            // Split at the first '=' before decoding, so an escaped & or = inside a value cannot
            // be taken for a separator.
            out.emplace_back(UrlDecode(part.substr(0, eq)), UrlDecode(part.substr(eq + 1)));
        }
        start = end + 1;
    }
    return out;
}

// Returns true when the full delay has passed and false when the server is stopping. The wait
// releases the mutex, so other workers go on meanwhile, and the predicate ignores spurious
// wake-ups.
bool TestHttpServer::SleepUnlessStopped(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex_);
    return !stopCv_.wait_for(lock, d, [this] { return stop_.load(); });
}

void TestHttpServer::AcceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // A blocking accept would never see stop_. Polling returns to the loop condition at least
        // every 20ms, and a failed poll is simply tried again.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        // A finished worker stays in the list until the destructor joins it.
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
}

void TestHttpServer::Serve(int fd) {
    // Read the head.
    std::string data;
    char buf[4096];
    std::size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos && data.size() < 65536 && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
        if (k <= 0) break;
        data.append(buf, static_cast<std::size_t>(k));
        // Searches everything read so far, so a blank line split over two reads is still found.
        headEnd = data.find("\r\n\r\n");
    }
    if (headEnd == std::string::npos) {
        ::close(fd);
        return;
    }
    ReceivedRequest req;
    {
        const std::string head = data.substr(0, headEnd);
        std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const auto sp1 = first.find(' ');
        // For "GET /cfg?x=1 HTTP/1.1" the spaces are at 3 and 12, so the target is the 8
        // characters from 4 on, which split into the path "/cfg" and the query "x=1".
        const auto sp2 = first.find(' ', sp1 + 1);
        req.method = first.substr(0, sp1);
        std::string target = first.substr(sp1 + 1, sp2 - sp1 - 1);
        if (const auto q = target.find('?'); q != std::string::npos) {
            req.query = target.substr(q + 1);
            target.resize(q);
        }
        req.path = target;
        // lineEnd marks the line break before the next header, so + 2 steps over it. The last
        // header has no break after it, because head was cut off before the blank line; next is
        // then npos and ends the loop.
        while (lineEnd != std::string::npos && lineEnd < head.size()) {
            const std::size_t next = head.find("\r\n", lineEnd + 2);
            const std::string line =
                head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
            if (const auto colon = line.find(':'); colon != std::string::npos) {
                // Lower-casing the name makes the lookups below independent of the client's
                // spelling. A repeated header keeps its last value.
                req.headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
            }
            lineEnd = next;
        }
    }
    std::size_t contentLength = 0;
    if (auto it = req.headers.find("content-length"); it != req.headers.end()) {
        contentLength = std::stoul(it->second);
    }
    // A client that sends this header may hold its body back until it gets the interim answer, so
    // that has to go out before the body is read.
    if (auto it = req.headers.find("expect");
        it != req.headers.end() && Lower(it->second) == "100-continue") {
        SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    // The read that completed the head may already have brought part of the body, so the bytes
    // after the 4 of the blank line are kept.
    req.body = data.substr(headEnd + 4);
    while (req.body.size() < contentLength && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
        if (k <= 0) break;
        req.body.append(buf, static_cast<std::size_t>(k));
    }

    // The script is copied under the lock, so the delay and the sending below run without it and
    // do not hold up other connections.
    ScriptedResponse resp;
    {
        std::lock_guard lock(mutex_);
        if (auto it = scripts_.find(req.path); it != scripts_.end()) {
            resp = it->second;
        } else {
            resp.status = 404;
            resp.body = "no script for " + req.path;
            resp.contentType = "text/plain";
        }
        // Recorded before the delay and the answer, so a test that has its answer is sure to find
        // the request in Requests().
        received_.push_back(req);
    }
    if (resp.delay.count() > 0 && !SleepUnlessStopped(resp.delay)) {
        ::close(fd);
        return;
    }
    if (!resp.closeWithoutAnswer) {
        // hugeBytes takes precedence over body, and the announced length follows the same choice.
        const std::size_t size = resp.hugeBytes > 0 ? resp.hugeBytes : resp.body.size();
        std::string head = "HTTP/1.1 " + std::to_string(resp.status) + " " + Reason(resp.status) + "\r\n" +
                           "Content-Type: " + resp.contentType + "\r\nConnection: close\r\n";
        if (resp.announceLength) head += "Content-Length: " + std::to_string(size) + "\r\n";
        head += "\r\n";
        if (SendAll(fd, head)) {
            if (resp.hugeBytes > 0) {
                const std::string chunk(64 * 1024, 'x');
                std::size_t left = resp.hugeBytes;
                while (left > 0 && !stop_) {
                    // The last piece may be shorter: 1001 bytes go out as one piece of 1001, 8 MiB
                    // as 128 full ones.
                    const std::size_t n = std::min(left, chunk.size());
                    if (!SendAll(fd, chunk.data(), n)) break;  // the client gave up
                    left -= n;
                }
            } else {
                SendAll(fd, resp.body);
            }
        }
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace test
