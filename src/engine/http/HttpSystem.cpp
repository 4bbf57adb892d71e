#include "engine/http/HttpSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

HttpSystem& HttpSystem::Ensure(Engine& engine) {
    if (HttpSystem* existing = engine.GetSystem<HttpSystem>()) return *existing;
    const Settings& s = engine.settings();
    HttpClient::Options o;
    const double total = std::max(0.1, s.GetDouble("server.timeoutSeconds", 10.0));
    const double connect = std::clamp(s.GetDouble("http.connectTimeoutSeconds", 10.0), 0.1, total);
    o.totalTimeout = std::chrono::milliseconds(static_cast<long long>(total * 1000.0));
    o.connectTimeout = std::chrono::milliseconds(static_cast<long long>(connect * 1000.0));
    o.caBundlePath = s.GetString("http.caBundle", "");
    return engine.AddSystem<HttpSystem>(std::move(o));
}

}  // namespace engine
