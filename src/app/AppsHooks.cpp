/*
 * Supplies a process-wide table of replaceable calls with working defaults. Get builds the table
 * on first use, and Reset assigns fresh defaults into it. Some defaults forward to the ads and
 * analytics singletons, others use the engine when one is running, and the rest give fixed
 * answers.
 */
#include "app/AppsHooks.h"

#include <memory>

#include "engine/core/Engine.h"
#include "platform/AdsManager.h"
#include "platform/AnalyseManager.h"

namespace scrivel {
namespace {

AppsHooks MakeDefaults() {
    AppsHooks h;
    h.adsInit = [](int s) { AdsManager::Instance()->Init(s); };
    h.adsSetAdInterval = [](int s) { AdsManager::Instance()->SetAdInterval(s); };
    h.trackLoginEvent = [] { AnalyseManager::Instance()->TrackLoginEvent(); };
    h.trackEventNoPrefix = [](const std::string& name, const AppsHooks::Params& p) {
        AnalyseManager::Instance()->TrackEvent(name, EventParams(p.begin(), p.end()), true);
    };
    h.isMusicPlaying = [] { return false; };
    h.stopAllMusic = [] {};
    h.setAntiAliasing = [](int samples) {
        if (engine::Engine::Exists()) engine::Engine::Get().settings().Set("render.msaa", samples);
    };
    h.playerDiamonds = [] { return 0; };
    // No reward flow: the offer is declined, so the caller still hears back once.
    h.checkAndShowRewardVideo = [](const std::string&, std::function<void(bool)> resultAction) {
        if (resultAction) resultAction(false);
    };
    h.systemLanguage = [] {
        const std::string lang =
            engine::Engine::Exists() ? engine::Engine::Get().settings().GetString("language") : std::string();
        return lang.empty() ? std::string("Chinese") : lang;
    };
    // The engine's preference store; with no engine running (tools), the values live as long as the
    // process.
    auto memory = std::make_shared<std::map<std::string, std::string>>();
    // The three preference hooks share one map through the captured pointer, so a value set
    // through one is found by the others' reads. The map lives as long as some hook holds it.
    h.prefsGetString = [memory](const std::string& key, const std::string& def) {
        if (engine::Engine::Exists()) return engine::Engine::Get().prefs().GetString(key, def);
        const auto it = memory->find(key);
        return it == memory->end() ? def : it->second;
    };
    h.prefsSetString = [memory](const std::string& key, const std::string& value) {
        if (engine::Engine::Exists()) {
            engine::Engine::Get().prefs().SetString(key, value);
        } else {
            (*memory)[key] = value;
        }
    };
    // The in-memory map holds text alone, so an int 5 set here without an engine comes back from
    // prefsGetString as "5".
    h.prefsSetInt = [memory](const std::string& key, int value) {
        if (engine::Engine::Exists()) {
            engine::Engine::Get().prefs().SetInt(key, value);
        } else {
            (*memory)[key] = std::to_string(value);
        }
    };
    return h;
}

}  // namespace

AppsHooks& AppsHooks::Get() {
    static AppsHooks hooks = MakeDefaults();
    return hooks;
}

void AppsHooks::Reset() {
    // Overwrites the one table in place, so references handed out by Get stay valid. The new
    // preference hooks start with an empty map.
    Get() = MakeDefaults();
}

}  // namespace scrivel
