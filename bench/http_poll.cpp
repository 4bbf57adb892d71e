// Cost of driving the HTTP client once per frame: idle, and with requests waiting on a server
// that accepts connections but never answers. And what a whole request to a local server takes,
// made in this process or by a process of the game's binary.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/http/HttpClient.h"

namespace {

// A listening socket nobody accepts from: connections complete in the backlog and then wait.
struct SilentServer {
    int fd = -1;
    int port = 0;
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 256);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd); }
};

void BM_PollIdle(benchmark::State& state) {
    engine::HttpClient client;
    for (auto _ : state) client.Poll();
}
BENCHMARK(BM_PollIdle);

void BM_PollWaiting(benchmark::State& state) {
    SilentServer server;
    engine::HttpClient client;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/cfg";
    for (int i = 0; i < state.range(0); ++i) client.Get(url, [](bool, std::string) {});
    for (int i = 0; i < 10; ++i) client.Poll();  // connected and waiting
    for (auto _ : state) client.Poll();
    state.counters["pending"] = static_cast<double>(client.Pending());
}
BENCHMARK(BM_PollWaiting)->Arg(1)->Arg(8)->Arg(64);

// Answers "ok" to every request, one connection at a time.
struct QuickServer : SilentServer {
    std::atomic<bool> stop{false};
    std::thread thread{[this] {
        while (!stop) {
            const int c = ::accept(fd, nullptr, nullptr);
            if (c < 0) continue;
            std::string got;
            char buf[4096];
            while (got.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                got.append(buf, static_cast<std::size_t>(n));
            }
            static constexpr char kAnswer[] =
                "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            [[maybe_unused]] const ssize_t sent = ::write(c, kAnswer, sizeof kAnswer - 1);
            ::close(c);
        }
    }};
    ~QuickServer() {
        stop = true;
        ::shutdown(fd, SHUT_RDWR);
        thread.join();
    }
};

// One GET to completion, polled every 0.1 ms; arg 1 makes it in a process of the game's binary.
void BM_Request(benchmark::State& state) {
    QuickServer server;
    engine::HttpClient client;
    if (state.range(0) == 1) client.SetWorkerProgram(SCRIVEL_GAME_BINARY);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/cfg";
    for (auto _ : state) {
        bool done = false, ok = false;
        client.Get(url, [&](bool o, std::string) {
            done = true;
            ok = o;
        });
        while (!done) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (!ok) state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_Request)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the frame that makes a request waits for: Get() starting the worker process (the
// process is then killed, untimed).
void BM_StartAside(benchmark::State& state) {
    SilentServer server;
    engine::HttpClient client;
    client.SetWorkerProgram(SCRIVEL_GAME_BINARY);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/cfg";
    for (auto _ : state) {
        const auto id = client.Get(url, [](bool, std::string) {});
        state.PauseTiming();
        client.Cancel(id);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartAside)->Unit(benchmark::kMicrosecond);

}  // namespace
