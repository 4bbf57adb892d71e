/*
 * Replaces the loaded scene with another, either at once, on the next ProcessPending call or in
 * stages over several of them. The three ways end in DoLoad, which unloads the old scene and has
 * Prefab build the new one from its parsed document. A scene file that cannot be loaded leaves the
 * current scene in place and its name in failed_.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"

namespace engine {
namespace {
std::string SceneFile(const std::string& name) {
    return "Scenes/" + name;
}
}  // namespace

bool SceneManager::LoadScene(const std::string& name) {
    auto doc = Engine::Get().resources().LoadJson(SceneFile(name));
    if (!doc) {
        Log::Error("LoadScene: scene '" + name + "' cannot be loaded");
        failed_ = name;
        return false;
    }
    // True here means the request was accepted, not that the scene was built. A second request
    // before ProcessPending replaces the first.
    if (inFrame_) {
        pendingSync_ = name;
        hasPendingSync_ = true;
        return true;
    }
    return DoLoad(name, doc);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    async_ = std::make_unique<AsyncLoad>(AsyncLoad{name, op, nullptr, 0});
    return op;
}

bool SceneManager::DoLoad(const std::string& name, std::shared_ptr<const nlohmann::ordered_json> doc) {
    Engine& e = Engine::Get();
    Log::Info("LoadScene " + name);
    e.NotifySceneUnloading();
    e.world().UnloadScene();
    e.tweens().KillOrphans();
    active_ = name;
    ++loadCount_;
    const bool ok = Prefab::BuildScene(doc, SceneFile(name));
    if (!ok) failed_ = name;
    e.NotifySceneLoaded(name);
    return ok;
}

void SceneManager::ProcessPending() {
    if (hasPendingSync_) {
        // Cleared before the load, so that a request queued while DoLoad runs is not wiped
        // afterwards.
        hasPendingSync_ = false;
        auto doc = Engine::Get().resources().LoadJson(SceneFile(pendingSync_));
        if (doc)
            DoLoad(pendingSync_, doc);
        else
            failed_ = pendingSync_;
    }
    if (!async_) return;
    // Stage 0 reads and parses the file, stage 1 builds the scene: the caller sees the progress
    // rise over a few frames, as on a device.
    AsyncLoad& a = *async_;
    if (a.stage == 0) {
        a.doc = Engine::Get().resources().LoadJson(SceneFile(a.name));
        if (!a.doc) {
            Log::Error("LoadSceneAsync: scene '" + a.name + "' cannot be loaded");
            failed_ = a.name;
            a.op->failed = true;
            a.op->isDone = true;
            async_.reset();
            return;
        }
        a.op->progress = 0.5f;
        a.stage = 1;
    } else if (a.stage == 1) {
        // This call only raises the progress from 0.5 to 0.9; the build waits for the next call.
        a.op->progress = 0.9f;
        a.stage = 2;
    } else {
        auto op = a.op;
        auto doc = a.doc;
        const std::string name = a.name;
        // Emptied before the build, since DoLoad may run code that starts another async load,
        // which a later reset would drop. The reference a dangles from here on, hence the copies
        // above.
        async_.reset();
        const bool ok = DoLoad(name, doc);
        op->progress = 1.0f;
        op->failed = !ok;
        op->isDone = true;
    }
}

}  // namespace engine
