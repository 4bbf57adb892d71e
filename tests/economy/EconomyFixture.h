#pragma once
// A headless game with the economy's views: the scripted SDK of the dialog suites, a frozen clock,
// and helpers to answer videos and read what the views show.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>

#include "../support/GameUiFixture.h"
#include "config/GameMan.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "util/GameClock.h"
#include "util/Utils.h"

namespace economy_test {

// 2026-03-10 10:00:00.000 on the local clock.
constexpr int64_t kT0 = 1'773'136'800'000;
constexpr int64_t kHour = 3'600'000;
constexpr int64_t kDay = 24 * kHour;

class Economy : public ::testing::Test, public game_ui::GameUi {
protected:
    Economy() {
        fx.engine().AddSystem<engine::AudioSystem>();  // the wheel's music and the effects load clips
        SetClock(kT0);
        player().RepairRecord(static_cast<int>(scrivel::ConfigMan::Instance()->skinConfigs.size()));
    }
    ~Economy() override {
        scrivel::GameClock::Reset();
        scrivel::Utils::ResetBackend();
    }
    static void SetClock(int64_t ms) {
        scrivel::GameClock::Reset();
        scrivel::GameClock::Freeze(scrivel::LocalDateTime(std::chrono::milliseconds(ms)));
    }
    // Random draws answered from a list, then `fallback` (lo when negative) once it runs dry.
    void ScriptRandom(std::deque<int> values, int fallback = -1) {
        script_ = std::move(values);
        fallback_ = fallback;
        auto b = scrivel::Utils::CurrentBackend();
        b.randomRange = [this](int lo, int hi) {
            if (script_.empty()) return fallback_ >= lo && fallback_ < hi ? fallback_ : lo;
            const int v = script_.front();
            script_.pop_front();
            EXPECT_TRUE(v >= lo && v < hi) << v << " outside [" << lo << "," << hi << ")";
            return v;
        };
        scrivel::Utils::SetBackend(b);
    }
    // A watched (or skipped) video, decided half a second after it ends.
    void Watch(bool watched = true) {
        Video(!watched);
        Seconds(0.6f);
    }
    engine::GameObject* Find(const std::string& path) { return fx.engine().world().Find(path); }
    bool Shown(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    bool Interactable(const std::string& path) {
        engine::GameObject* go = Find(path);
        auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
        return b && b->interactable;
    }
    // The name of the topmost dialog, "" when none.
    std::string TopDialog() {
        const auto all = dialogs().Dialogs();
        return all.empty() ? "" : all.back()->name();
    }
    // Lets a freshly popped dialog finish its pop-in before anything is pressed on it.
    void Settle() { Frames(30); }
    // Presses `path` inside the topmost dialog (several may share a name).
    bool PressTop(const std::string& path) {
        const auto all = dialogs().Dialogs();
        if (all.empty()) return false;
        engine::Transform* t = all.back()->transform().Find(path);
        auto* b = t ? t->gameObject().GetComponent<engine::Button>() : nullptr;
        if (!b || !b->interactable) return false;
        b->Click();
        Frames(2);
        return true;
    }
    int DialogCount() { return static_cast<int>(dialogs().Dialogs().size()); }
    void OwnAllSkins() {
        for (const auto& s : scrivel::ConfigMan::Instance()->skinConfigs) player().SetClaimedSkin(s.id);
    }

    // The warning and error lines of a capture, one per line, for a failure message.
    static std::string Faults(const engine::LogCapture& cap) {
        std::string out;
        for (const auto& [level, line] : cap.Lines())
            if (level != engine::LogLevel::Info) out += line + "\n";
        return out;
    }

private:
    std::deque<int> script_;
    int fallback_ = -1;
};

}  // namespace economy_test
