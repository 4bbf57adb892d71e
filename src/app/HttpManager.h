#pragma once
#include <functional>
#include <map>
#include <string>

#include "app/SceneSingleton.h"
#include "engine/http/HttpClient.h"

namespace scrivel {

// The game's door to HTTP. Requests run side by side, each completing to the callback it was
// started with, on the main thread, from the engine's HTTP system at the start of a frame.
class HttpManager : public SceneSingleton<HttpManager> {
public:
    using Action = std::function<void(bool ok, std::string bodyOrError)>;

    // The last request started, kept for the debug view.
    std::string httpGetUrl;
    std::map<std::string, std::string> ps;

    void DoGet(const std::string& url, Action action);
    // POSTs the fields as a url-encoded form, in the map's order.
    void DoPost(const std::string& url, const std::map<std::string, std::string>& localPs, Action action);

    // The engine's client (added on first use when the boot has not added it).
    engine::HttpClient& client();
};

}  // namespace scrivel
