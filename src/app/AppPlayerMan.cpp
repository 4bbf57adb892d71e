/*
 * Keeps the player record in memory and stores it as one JSON text in the engine's preferences.
 * InitData fills it once, SetPlayed changes it, and FlushToStorage is the gate to the store, which
 * HoldWrites shuts until ReleaseWrites.
 */
#include "app/AppPlayerMan.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace scrivel {

void AppPlayerMan::InitData() {
    if (inited) return;
    // Set before the load, so a later call returns early and keeps the changes made since, even
    // when the load fell back to the default record.
    inited = true;
    const std::string text = engine::Engine::Get().prefs().GetString(PLAYER_KEY, "");
    if (text.empty()) {
        player = AppPlayerInfo::CreateDefault();
        return;
    }
    if (auto loaded = AppPlayerInfo::FromJson(text)) {
        player = std::move(*loaded);
        AppPlayerInfo::FixPlayer(player);
    } else {
        engine::Log::Error("AppPlayerMan: the record under \"" + PLAYER_KEY +
                           "\" is not a JSON object; starting a fresh one");
        player = AppPlayerInfo::CreateDefault();
    }
}

void AppPlayerMan::SetPlayed(AppName name) {
    if (!IsTitle(name)) return;
    player.latestPlayApp = name;
    // A stored count at the top of the range stays there rather than wrapping.
    int& count = player.playCount[name];
    if (count < std::numeric_limits<int>::max()) ++count;
    FlushToStorage();
}

void AppPlayerMan::FlushToStorage() {
    if (held_) {
        dirty_ = true;
        return;
    }
    engine::Engine::Get().prefs().SetString(PLAYER_KEY, player.ToJson());
}

void AppPlayerMan::HoldWrites() {
    held_ = true;
}

void AppPlayerMan::ReleaseWrites() {
    // Opened first, or FlushToStorage would just mark the record dirty again and write nothing.
    held_ = false;
    if (dirty_) FlushToStorage();
    dirty_ = false;
}

}  // namespace scrivel
