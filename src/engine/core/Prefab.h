#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class GameObject;
class Transform;

// Builds objects from prefab and scene files. A node is
//   {"name", "tag", "layer", "active", "transform": {"position","rotation"(euler deg),"scale"}
//    | "rect": {"anchorMin","anchorMax","pivot","anchoredPosition","sizeDelta","rotation","scale"},
//    "components": [{"type": "Name", "enabled": true, <fields>...}], "children": [nodes],
//    "prefab": "path of another prefab to place here (its root takes this node's name/transform)"}
// A scene file is {"name": "...", "objects": [nodes]}. Any fault logs one error naming the file and
// the place in it, and nothing is created.
class Prefab {
public:
    using Json = nlohmann::ordered_json;

    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    static GameObject* Instantiate(const std::string& path, const glm::vec3& position,
                                   const glm::quat& rotation, Transform* parent = nullptr);
    // From an already parsed document; `source` names it in error lines.
    static GameObject* InstantiateJson(std::shared_ptr<const Json> doc, const std::string& source,
                                       Transform* parent = nullptr);
    // A copy of an object made from a prefab node (its template), placed under `parent`.
    static GameObject* Clone(const GameObject& original, Transform* parent);
    // Creates a scene's root objects; false (nothing created) on any fault.
    static bool BuildScene(std::shared_ptr<const Json> doc, const std::string& source);
};

// The convenient spellings.
inline GameObject* Instantiate(const std::string& path, Transform* parent = nullptr) {
    return Prefab::Instantiate(path, parent);
}

}  // namespace engine
