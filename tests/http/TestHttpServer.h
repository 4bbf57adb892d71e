#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

// What the server answers on one path.
struct ScriptedResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Wait this long after reading the request before answering.
    std::chrono::milliseconds delay{0};
    // When > 0, the body is this many bytes of 'x' instead of `body`.
    std::size_t hugeBytes = 0;
    // False: no Content-Length; the body ends when the server closes the connection.
    bool announceLength = true;
    // Read the request, then close the connection without a word.
    bool closeWithoutAnswer = false;
};

struct ReceivedRequest {
    std::string method;
    std::string path;                            // without the query
    std::string query;                           // after '?', empty when none
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
};

// A small HTTP/1.1 server on 127.0.0.1 at an ephemeral port for tests. One thread accepts; each
// connection is served on its own thread so a delayed answer does not hold the others up.
// Unknown paths answer 404. Every connection is closed after one answer.
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path
    std::string Url(const std::string& path) const;

    void Script(const std::string& path, ScriptedResponse response);
    std::vector<ReceivedRequest> Requests() const;
    int RequestCount(const std::string& path) const;

    // A port on 127.0.0.1 nothing listens on (bound, then released).
    static int UnusedPort();
    // Decodes application/x-www-form-urlencoded text into its fields, in order.
    static std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body);

private:
    void AcceptLoop();
    void Serve(int fd);
    bool SleepUnlessStopped(std::chrono::milliseconds d);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable stopCv_;
    std::map<std::string, ScriptedResponse> scripts_;
    std::vector<ReceivedRequest> received_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace test
