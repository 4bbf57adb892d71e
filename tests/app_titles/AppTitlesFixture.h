#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "../http/TestHttpServer.h"
#include "../support/TestSupport.h"
#include "app/AppConstant.h"
#include "app/AppPlayerMan.h"
#include "app/AppsMan.h"
#include "app/HttpManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "platform/AdsManager.h"
#include "platform/AnalyseManager.h"
#include "platform/DesktopSdk.h"
#include "platform/SdkSystem.h"

namespace test {

// Fresh framework state per test on the real services: the desktop SDK records what reaches the
// device (analytics, the login), the ads manager keeps its timers, a silent audio device plays.
class AppTitlesTest : public ::testing::Test {
protected:
    struct Event {
        std::string name;
        scrivel::EventParams params;
        bool operator==(const Event&) const = default;
    };

    // The data folder outlives engine restarts, like the device's storage.
    std::unique_ptr<testing_support::TempDir> data;
    std::unique_ptr<engine::Engine> eng;
    scrivel::DesktopSdk* sdk = nullptr;

    void SetUp() override {
        using scrivel::AppConstant;
        AppConstant::GamePrefix = "Inkwell/";
        AppConstant::ScenePrefix = "Inkwell_";
        AppConstant::CurrentGameName = "Inkwell";
        AppConstant::DefaultAdsInterval = 30;
        AppConstant::LongAdsInterval = 50;
        AppConstant::IsUnion = false;
        AppConstant::NoUnion = false;
        eng.reset();  // a fresh engine: fresh singletons, an empty store, no request in flight
        data = std::make_unique<testing_support::TempDir>();
        StartEngine();
        // Never the real address from a test: a loopback port nobody answers on.
        SetConfigUrl("http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/cfg");
    }

    void TearDown() override { eng.reset(); }

    // A later start of the app: new engine and managers, same preference store.
    void RestartEngine() {
        eng.reset();
        StartEngine();
    }

    void StartEngine() {
        engine::EngineOptions o;
        o.dataDir = data->str();
        o.resourceRoot = testing_support::ResourceRoot();
        o.openLogFile = false;
        o.headless = true;
        engine::Settings settings;
        settings.Set("audio.backend", "null");
        eng = std::make_unique<engine::Engine>(o, std::move(settings));
        auto desktop = std::make_unique<scrivel::DesktopSdk>(eng->settings());
        sdk = desktop.get();
        eng->AddSystem<scrivel::SdkSystem>(std::move(desktop));
        eng->AddSystem<engine::AudioSystem>();
    }

    // Analytics events as the device got them (names as sent, without a title prefix added here).
    std::vector<Event> Events() const {
        std::vector<Event> out;
        for (const auto& c : sdk->calls()) {
            if (c.method != "trackEvent" || c.args.size() != 2) continue;
            Event e{std::get<std::string>(c.args[0]), {}};
            const auto params = nlohmann::ordered_json::parse(std::get<std::string>(c.args[1]));
            for (const auto& [k, v] : params.items()) e.params.emplace_back(k, v.get<std::string>());
            out.push_back(e);
        }
        return out;
    }
    // The interstitial interval the ads manager holds now, in seconds; -1 before its timers start.
    static int AdInterval() {
        const auto& m = scrivel::AdsManager::Instance()->adPlaceMap;
        const auto it = m.find(scrivel::AdsPlace::Pass);
        return it == m.end() ? -1 : it->second.interval / 1000;
    }
    // The multisample count the render quality was last given; -1 when never.
    int AntiAliasing() const { return eng->settings().GetInt("render.msaa", -1); }

    static engine::Prefs& Prefs() { return engine::Engine::Get().prefs(); }

    static void SetConfigUrl(const std::string& url) {
        engine::Engine::Get().settings().Set(scrivel::AppConstant::kConfigUrlSetting, url);
    }

    // Runs frames until the condition holds (false after the deadline).
    bool FramesUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            eng->RunFrames(1, 1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

}  // namespace test
