#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "../support/TestSupport.h"
#include "app/TTEventDispatcher.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "player/PlayerClock.h"
#include "player/PlayerMan.h"

namespace player_test {

// Freezes the record's clock at `now` (movable) while alive.
class FixedClock {
public:
    explicit FixedClock(int64_t start) : now(start) {
        scrivel::PlayerClock::SetOverride([this] { return now; });
    }
    ~FixedClock() { scrivel::PlayerClock::SetOverride({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    int64_t now;
};

// 2023-11-14 22:13:20.123 on the local clock.
constexpr int64_t kT0 = 1'700'000'000'123;

// A headless engine on an empty data folder with the clock frozen at kT0.
struct PlayerFixture {
    FixedClock clock{kT0};
    testing_support::EngineFixture fx;

    engine::Prefs& prefs() { return fx.engine().prefs(); }
    std::string Stored() { return prefs().GetString(scrivel::PlayerMan::PLAYER_KEY, ""); }
    scrivel::PlayerMan& Man() { return *scrivel::PlayerMan::Instance(); }
    // The record loaded from what the store holds now.
    scrivel::PlayerMan& Load() {
        Man().InitData();
        return Man();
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
