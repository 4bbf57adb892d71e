/*
 * Passes GET and form POST requests to the engine's HTTP system, fetched anew through Ensure on
 * each call, and notes the request's details before starting it.
 */
#include "app/HttpManager.h"

#include "engine/http/HttpSystem.h"

namespace scrivel {

engine::HttpClient& HttpManager::client() {
    return engine::HttpSystem::Ensure(engine::Engine::Get()).client();
}

void HttpManager::DoGet(const std::string& url, Action action) {
    httpGetUrl = url;
    engine::HttpSystem::Ensure(engine::Engine::Get()).Get(url, std::move(action));
}

void HttpManager::DoPost(const std::string& url, const std::map<std::string, std::string>& localPs,
                         Action action) {
    httpGetUrl = url;
    ps = localPs;
    // The fields come from a map, so each key appears once in the form.
    engine::HttpSystem::Ensure(engine::Engine::Get())
        .PostForm(url, engine::HttpClient::FormFields(localPs.begin(), localPs.end()), std::move(action));
}

}  // namespace scrivel
