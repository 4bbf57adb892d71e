#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../support/TestSupport.h"
#include "app/AppConstant.h"
#include "app/AppsMan.h"
#include "app/TTEventDispatcher.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "platform/DesktopSdk.h"
#include "platform/SdkSystem.h"
#include "player/PlayerMan.h"
#include "util/GameClock.h"

namespace player_test {

// Freezes the game's clock at `ms` (local wall-clock milliseconds) while alive.
class FixedClock {
public:
    explicit FixedClock(int64_t ms) { Set(ms); }
    ~FixedClock() { scrivel::GameClock::Reset(); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    void Set(int64_t ms) {
        now_ = ms;
        scrivel::GameClock::Reset();
        scrivel::GameClock::Freeze(scrivel::LocalDateTime(std::chrono::milliseconds(ms)));
    }
    void Advance(int64_t ms) { Set(now_ + ms); }
    int64_t now() const { return now_; }

private:
    int64_t now_ = 0;
};

// 2023-11-14 22:13:20.123 on the local clock.
constexpr int64_t kT0 = 1'700'000'000'123;

// A headless engine of this title on an empty data folder, with the desktop SDK and the clock
// frozen at kT0.
struct PlayerFixture {
    FixedClock clock{kT0};
    testing_support::EngineFixture fx;
    scrivel::DesktopSdk* sdk = nullptr;

    PlayerFixture() {
        auto desktop = std::make_unique<scrivel::DesktopSdk>(fx.engine().settings());
        sdk = desktop.get();
        fx.engine().AddSystem<scrivel::SdkSystem>(std::move(desktop));
        // The title selection of the entry scene: prefixes of this title (after the SDK is in place,
        // since the bridge takes it once).
        scrivel::AppsMan::Instance()->SelectApp(scrivel::AppName::Scrivel);
    }
    engine::Prefs& prefs() { return fx.engine().prefs(); }
    std::string Stored() { return prefs().GetString(scrivel::PlayerMan::PLAYER_KEY, ""); }
    scrivel::PlayerMan& Man() { return *scrivel::PlayerMan::Instance(); }
    // The record loaded from what the store holds now.
    scrivel::PlayerMan& Load() {
        Man().InitData();
        return Man();
    }
    // Analytics events whose name contains `name`, as name + parameters
    // ("Scrivel_OwnedSkin {"count":"2"}").
    std::vector<std::string> Events(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& c : sdk->calls())
            if (c.method == "trackEvent" && c.args.size() == 2 &&
                std::get<std::string>(c.args[0]).find(name) != std::string::npos)
                out.push_back(std::get<std::string>(c.args[0]) + " " + std::get<std::string>(c.args[1]));
        return out;
    }
};

// Records every dispatch of an event, with what the store held at that moment.
struct EventLog {
    struct Seen {
        int diamonds = 0;
        int delta = 0;
        std::string stored;
    };
    std::vector<Seen> seen;

    EventLog(const std::string& event, engine::Prefs& prefs) {
        scrivel::TTEventDispatcher::Instance()->AddEventListener(
            event,
            scrivel::TTListenerSelector(nullptr, "EventLog", [this, &prefs](const scrivel::TTEvent& e) {
                Seen s;
                if (const auto* d = dynamic_cast<const scrivel::DiamondsUpdate*>(e.data)) {
                    s.diamonds = d->diamonds;
                    s.delta = d->delta;
                }
                s.stored = prefs.GetString(scrivel::PlayerMan::PLAYER_KEY, "");
                seen.push_back(s);
            }));
    }
};

}  // namespace player_test
