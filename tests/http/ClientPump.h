#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "engine/http/HttpClient.h"

namespace test {

// What a request's completion was given, and how often.
struct Outcome {
    int calls = 0;
    bool ok = false;
    std::string text;
    engine::HttpClient::Callback Record() {
        return [this](bool o, std::string t) {
            ++calls;
            ok = o;
            text = std::move(t);
        };
    }
};

// Polls like the frame loop does until the condition holds or the deadline passes.
inline bool PumpUntil(engine::HttpClient& client, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace test
