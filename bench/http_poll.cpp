// Cost of driving the HTTP client once per frame: idle, and with requests waiting on a server
// that accepts connections but never answers.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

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

}  // namespace
