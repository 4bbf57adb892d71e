#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// What an asynchronous scene load reports each frame until it is done.
struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
    bool failed = false;
};

// Scenes are files "Scenes/<name>.json" under the resource root. A load replaces the loaded scene:
// every object not marked to survive scene loads is destroyed, then the new scene's objects are
// built. A load asked for during a frame happens at the end of that frame.
class SceneManager {
public:
    // False (and an error line) when the scene file is missing or malformed; the old scene stays.
    bool LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    const std::string& activeSceneName() const { return active_; }
    int loadCount() const { return loadCount_; }
    // The newest scene that could not be loaded or built ("" when none): the world then holds
    // none of it, and whoever runs the frames decides whether to go on.
    const std::string& failedScene() const { return failed_; }

    // Engine hooks.
    void SetInFrame(bool inFrame) { inFrame_ = inFrame; }
    void ProcessPending();

private:
    bool DoLoad(const std::string& name, std::shared_ptr<const nlohmann::ordered_json> doc);

    std::string active_;
    std::string pendingSync_;
    bool hasPendingSync_ = false;
    struct AsyncLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        std::shared_ptr<const nlohmann::ordered_json> doc;
        int stage = 0;
    };
    std::unique_ptr<AsyncLoad> async_;
    bool inFrame_ = false;
    int loadCount_ = 0;
    std::string failed_;
};

}  // namespace engine
