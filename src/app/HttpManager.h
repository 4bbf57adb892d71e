#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/http/HttpClient.h"

namespace scrivel {

// The game's door to HTTP. Requests run side by side, each completing to the callback it was
// started with, on the main thread, from the frame loop.
class HttpManager {
public:
    using Action = std::function<void(bool ok, std::string bodyOrError)>;

    static HttpManager& Instance();

    // The last request started, kept for the debug view.
    std::string httpGetUrl;
    std::map<std::string, std::string> ps;

    void DoGet(const std::string& url, Action action);
    // POSTs the fields as a url-encoded form, in the map's order.
    void DoPost(const std::string& url, const std::map<std::string, std::string>& localPs, Action action);

    engine::HttpClient& client();

private:
    engine::HttpClient client_;
};

}  // namespace scrivel
