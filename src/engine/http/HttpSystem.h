#pragma once
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/EngineSystem.h"

#include "engine/http/HttpClient.h"

namespace engine {

class Engine;

// Owns the engine's HTTP client and drives it at the start of every frame, so completions run on
// the main thread before the frame's game logic. Requests still in flight when the engine goes
// away are cancelled without calling back.
class HttpSystem : public EngineSystem {
public:
    HttpSystem() = default;
    explicit HttpSystem(HttpClient::Options options) : client_(std::move(options)) {}

    void BeginFrame() override { client_.Poll(); }
    HttpClient& client() { return client_; }

    // Requests through the system, so that a run can be recorded and replayed: each answer is
    // shown to the tap as it is handed over, and in stand-in mode nothing goes to the network —
    // requests wait, in the order they were made, for Answer().
    HttpClient::RequestId Get(const std::string& url, HttpClient::Callback callback);
    HttpClient::RequestId PostForm(const std::string& url, const HttpClient::FormFields& fields,
                                   HttpClient::Callback callback);
    using Tap = std::function<void(bool ok, const std::string& bodyOrError)>;
    void SetTap(Tap tap) { tap_ = std::move(tap); }
    // From now on; set it before the first request.
    void StandIn() { standIn_ = true; }
    std::size_t waiting() const { return waiting_.size(); }
    // Completes the oldest waiting request; false when none waits.
    bool Answer(bool ok, std::string bodyOrError);

    // The engine's HTTP system, added with time-outs from the settings ("server.timeoutSeconds" for
    // a whole request, "http.connectTimeoutSeconds" for connecting) when there is none yet. Add it at
    // boot: adding a system while the engine walks its systems is not allowed.
    static HttpSystem& Ensure(Engine& engine);

private:
    HttpClient::Callback Tapped(HttpClient::Callback callback);

    HttpClient client_;
    Tap tap_;
    bool standIn_ = false;
    std::deque<HttpClient::Callback> waiting_;
};

}  // namespace engine
