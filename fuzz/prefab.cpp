// A prefab or scene file, built into a running headless engine with every component of the game,
// then torn down again. Nested prefabs come from the shipped resources.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/SafeJson.h"
#include "engine/core/World.h"

namespace {

// Made once and never destroyed: the run ends with exit(), after which nothing may touch the
// object table that other statics have already torn down.
engine::Engine& TheEngine() {
    static engine::Engine* engine = [] {
        char dir[] = "/tmp/scrivel-fuzz-prefab-XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        engine::EngineOptions o;
        o.dataDir = dir;
        o.resourceRoot = SCRIVEL_SOURCE_DIR "/resources";
        o.headless = true;
        o.openLogFile = false;
        auto* e = new engine::Engine(o);
        scrivel::RegisterAllComponents(e->registry());
        return e;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    engine::Engine& e = TheEngine();
    std::string error;
    auto doc = engine::SafeJson::Parse<engine::Prefab::Json>(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!doc) return 0;
    const auto shared = std::make_shared<const engine::Prefab::Json>(std::move(*doc));
    if (engine::GameObject* go = engine::Prefab::InstantiateJson(shared, "fuzz.json")) e.world().Destroy(go);
    engine::Prefab::BuildScene(shared, "fuzz-scene.json");
    e.world().UnloadScene();
    e.world().FlushDestroyed();
    return 0;
}
