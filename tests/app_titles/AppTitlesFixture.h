#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../http/TestHttpServer.h"
#include "../support/TestSupport.h"
#include "app/AppConstant.h"
#include "app/AppPlayerMan.h"
#include "app/AppsHooks.h"
#include "app/AppsMan.h"
#include "app/HttpManager.h"
#include "engine/core/Engine.h"

namespace test {

// Fresh framework state per test, with every outside service recorded.
class AppTitlesTest : public ::testing::Test {
protected:
    using AppsHooks = scrivel::AppsHooks;

    struct Event {
        std::string name;
        AppsHooks::Params params;
        bool operator==(const Event&) const = default;
    };

    std::vector<int> adsInits;
    std::vector<int> adIntervals;
    std::vector<Event> events;
    std::vector<int> antiAliasing;
    int logins = 0;
    bool musicPlaying = false;
    int musicStops = 0;
    // The data folder outlives engine restarts, like the device's storage.
    std::unique_ptr<testing_support::TempDir> data;
    std::unique_ptr<engine::Engine> eng;

    void SetUp() override {
        using scrivel::AppConstant;
        AppConstant::GamePrefix = "Inkwell/";
        AppConstant::ScenePrefix = "Inkwell_";
        AppConstant::CurrentGameName = "Inkwell";
        AppConstant::DefaultAdsInterval = 30;
        AppConstant::LongAdsInterval = 50;
        AppConstant::IsUnion = false;
        AppConstant::NoUnion = false;
        adsInits.clear();
        adIntervals.clear();
        events.clear();
        antiAliasing.clear();
        logins = 0;
        musicPlaying = false;
        musicStops = 0;
        eng.reset();  // a fresh engine: fresh singletons, an empty store, no request in flight
        data = std::make_unique<testing_support::TempDir>();
        StartEngine();
        scrivel::AppsHooks::Reset();
        auto& h = scrivel::AppsHooks::Get();
        h.adsInit = [this](int s) { adsInits.push_back(s); };
        h.adsSetAdInterval = [this](int s) { adIntervals.push_back(s); };
        h.trackLoginEvent = [this] { ++logins; };
        h.trackEventNoPrefix = [this](const std::string& n, const AppsHooks::Params& p) {
            events.push_back({n, p});
        };
        h.isMusicPlaying = [this] { return musicPlaying; };
        h.stopAllMusic = [this] { ++musicStops; };
        h.setAntiAliasing = [this](int s) { antiAliasing.push_back(s); };
        // Never the real address from a test: a loopback port nobody answers on.
        SetConfigUrl("http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/cfg");
    }

    void TearDown() override {
        eng.reset();
        scrivel::AppsHooks::Reset();
    }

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
        eng = std::make_unique<engine::Engine>(o);
    }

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
