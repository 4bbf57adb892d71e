#pragma once
#include <functional>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"

namespace engine {

// Plays named clips of keyframed tracks on this object and its children. The clips come from a
// JSON template resource ("template"):
//   {"clips": {"Open": {"length": 0.6, "loop": false, "tracks": [
//        {"path": "Lid", "property": "rotation", "keys": [[0, [0,0,0]], [0.3, [0,0,-35]]]}]}},
//    "triggers": {"Anim": "Pulse"}}
// Properties: "position" (the anchored position of a rect, else the local position), "scale",
// "rotation" (Euler degrees), "alpha" (of the target's images and texts). Values between keys
// are interpolated linearly. "defaultClip" plays when the object is enabled.
class Animator : public Component {
public:
    std::string templatePath;
    std::string defaultClip;
    float speed = 1.0f;

    void BindFields(FieldBinder& b) override;
    void OnEnable() override;
    void Update() override;

    // False (logged) when the clip is unknown.
    bool Play(const std::string& clip);
    // A trigger plays the clip the template maps it to, or the clip of the same name.
    void SetTrigger(const std::string& trigger);
    void Stop() { playing_.clear(); }
    bool isPlaying() const { return !playing_.empty(); }
    const std::string& currentClip() const { return playing_; }
    float time() const { return time_; }
    bool HasClip(const std::string& clip);
    // Called with the clip's name when a non-looping clip reaches its end.
    std::vector<std::function<void(const std::string&)>> onFinished;

    // Poses the object as the clip stands at time t (seconds).
    void Sample(const std::string& clip, float t);

private:
    struct Key {
        float t;
        glm::vec4 v;
    };
    struct Track {
        std::string path;
        std::string property;
        int size = 3;
        std::vector<Key> keys;
    };
    struct Clip {
        float length = 0.0f;
        bool loop = false;
        std::vector<Track> tracks;
    };
    void Load();
    std::map<std::string, Clip> clips_;
    std::map<std::string, std::string> triggers_;
    std::string loadedPath_;
    bool loaded_ = false;
    std::string playing_;
    float time_ = 0.0f;
};

}  // namespace engine
