#include "engine/http/HttpSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

HttpSystem& HttpSystem::Ensure(Engine& engine) {
    if (HttpSystem* existing = engine.GetSystem<HttpSystem>()) return *existing;
    const Settings& s = engine.settings();
    HttpClient::Options o;
    const double total = std::max(0.1, s.GetDouble("server.timeoutSeconds", 10.0));
    // Connecting may not outlast the whole request: with a total of 3 s, the default 10 s is cut
    // to 3 s. The 0.1 floor on the total also keeps clamp's bounds in order.
    const double connect = std::clamp(s.GetDouble("http.connectTimeoutSeconds", 10.0), 0.1, total);
    o.totalTimeout = std::chrono::milliseconds(static_cast<long long>(total * 1000.0));
    o.connectTimeout = std::chrono::milliseconds(static_cast<long long>(connect * 1000.0));
    o.caBundlePath = s.GetString("http.caBundle", "");
    return engine.AddSystem<HttpSystem>(std::move(o));
}

HttpClient::Callback HttpSystem::Tapped(HttpClient::Callback callback) {
    // The tap is looked up when the answer comes: it may be set after the request was made.
    return [this, callback = std::move(callback)](bool ok, std::string body) {
        if (tap_) tap_(ok, body);
        if (callback) callback(ok, std::move(body));
    };
}

HttpClient::RequestId HttpSystem::Get(const std::string& url, HttpClient::Callback callback) {
    if (standIn_) {
        waiting_.push_back(Tapped(std::move(callback)));
        return 0;
    }
    return client_.Get(url, Tapped(std::move(callback)));
}

HttpClient::RequestId HttpSystem::PostForm(const std::string& url, const HttpClient::FormFields& fields,
                                           HttpClient::Callback callback) {
    if (standIn_) {
        waiting_.push_back(Tapped(std::move(callback)));
        return 0;
    }
    return client_.PostForm(url, fields, Tapped(std::move(callback)));
}

bool HttpSystem::Answer(bool ok, std::string bodyOrError) {
    if (waiting_.empty()) return false;
    // Taken off the queue before it runs, so a callback that makes a new request can append to the
    // queue meanwhile.
    HttpClient::Callback callback = std::move(waiting_.front());
    waiting_.pop_front();
    if (callback) callback(ok, std::move(bodyOrError));
    return true;
}

}  // namespace engine
