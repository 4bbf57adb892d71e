#pragma once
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

    // The engine's HTTP system, added with time-outs from the settings ("server.timeoutSeconds" for
    // a whole request, "http.connectTimeoutSeconds" for connecting) when there is none yet. Add it at
    // boot: adding a system while the engine walks its systems is not allowed.
    static HttpSystem& Ensure(Engine& engine);

private:
    HttpClient client_;
};

}  // namespace engine
