#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// Colours are RGBA in 0..1. In files: [r,g,b], [r,g,b,a] or "#RRGGBB" / "#RRGGBBAA".
using Color = glm::vec4;

// A component declares its data fields once, in BindFields; the prefab reader (and any other
// visitor) walks them. References name an object of the same prefab by path ("" = its root,
// "Body/Head"); component references take that object's component of the field's type.
class FieldBinder {
public:
    using Json = nlohmann::ordered_json;
    using Picker = std::function<Object*(GameObject*)>;
    virtual ~FieldBinder() = default;

    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, glm::vec2& v) = 0;
    virtual void Field(const char* name, glm::vec3& v) = 0;
    virtual void Field(const char* name, glm::vec4& v) = 0;  // also colours
    virtual void Field(const char* name, std::vector<float>& v) = 0;
    virtual void Field(const char* name, std::vector<int>& v) = 0;
    virtual void Field(const char* name, std::vector<std::string>& v) = 0;
    virtual void Field(const char* name, std::vector<glm::vec3>& v) = 0;
    virtual void Field(const char* name, std::vector<glm::vec4>& v) = 0;
    // Raw JSON for structured fields a component parses itself (gradients, clips).
    virtual void Field(const char* name, Json& v) = 0;
    // `id` is filled once the whole prefab exists (its address must stay valid until then).
    virtual void ObjectRef(const char* name, ObjectId& id, Picker pick) = 0;
    virtual void ObjectRefList(const char* name, std::function<void(const std::vector<ObjectId>&)> assign,
                               Picker pick) = 0;

    template <class T>
    void Field(const char* name, Ref<T>& r) {
        ObjectRef(name, r.mutableId(), MakePicker<T>());
    }
    template <class T>
    void Field(const char* name, std::vector<Ref<T>>& list) {
        ObjectRefList(
            name,
            [&list](const std::vector<ObjectId>& ids) {
                list.clear();
                for (ObjectId id : ids) {
                    Object* o = ObjectTable::Instance().Find(id);
                    list.push_back(Ref<T>(o ? static_cast<T*>(o) : nullptr));
                }
            },
            MakePicker<T>());
    }
    // Enumerations are stored as their integer value.
    template <class E>
    requires std::is_enum_v<E>
    void Field(const char* name, E& e) {
        int v = static_cast<int>(e);
        Field(name, v);
        e = static_cast<E>(v);
    }

private:
    template <class T>
    static Picker MakePicker() {
        if constexpr (std::is_same_v<T, GameObject>)
            return [](GameObject* g) -> Object* { return g; };
        else if constexpr (std::is_same_v<T, Transform>)
            return [](GameObject* g) -> Object* { return &g->transform(); };
        else
            return [](GameObject* g) -> Object* { return g->GetComponent<T>(); };
    }
};

}  // namespace engine
