#include "engine/core/Prefab.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// A fault in a file: where and what. Thrown inside the builder, caught at its entry.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw BuildError(where + ": " + what);
}

float Num(const Json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "number expected");
    const double d = j.get<double>();
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) Fail(where, "number out of range");
    return static_cast<float>(d);
}

// A whole number that fits an int (a fraction is cut, as the files have always been read).
int IntOf(const Json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "integer expected");
    const double d = j.get<double>();
    if (!(d > -2147483649.0 && d < 2147483648.0)) Fail(where, "integer out of range");
    return static_cast<int>(d);
}

template <int N>
glm::vec<N, float> Vec(const Json& j, const std::string& where) {
    glm::vec<N, float> v(0.0f);
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != N) Fail(where, std::to_string(N) + " numbers expected");
        for (int i = 0; i < N; ++i) v[i] = Num(j[static_cast<std::size_t>(i)], where);
        return v;
    }
    if (j.is_object()) {
        const char* keys[] = {"x", "y", "z", "w"};
        for (int i = 0; i < N; ++i)
            if (j.contains(keys[i])) v[i] = Num(j[keys[i]], where);
        return v;
    }
    Fail(where, "vector expected");
}

glm::vec4 ColorOf(const Json& j, const std::string& where) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            glm::vec4 c(1.0f);
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const std::string byte = s.substr(1 + i * 2, 2);
                char* end = nullptr;
                const long v = std::strtol(byte.c_str(), &end, 16);
                if (end != byte.c_str() + 2) Fail(where, "bad colour " + s);
                c[static_cast<int>(i)] = static_cast<float>(v) / 255.0f;
            }
            return c;
        }
        Fail(where, "bad colour " + s);
    }
    if (j.is_array() && j.size() == 3) {
        const glm::vec3 v = Vec<3>(j, where);
        return {v, 1.0f};
    }
    return Vec<4>(j, where);
}

struct Scope {
    GameObject* root = nullptr;      // prefab: references are relative to it
    std::vector<GameObject*> roots;  // scene: the first path part names a root
};

struct Pending {
    std::shared_ptr<Scope> scope;
    std::string path;
    std::string where;
    FieldBinder::Picker pick;
    ObjectId* target = nullptr;
    std::function<void(const std::vector<ObjectId>&)> assignList;
    std::vector<std::string> paths;
};

// Objects nest at most this deep, nested prefabs included (the shipped ones go six deep); the
// builder recurses once per level.
constexpr int kMaxNodeDepth = 48;

struct BuildContext {
    std::string file;
    std::shared_ptr<const Json> doc;
    std::vector<Pending> pending;
    int depth = 0;      // prefabs placed inside prefabs
    int nodeDepth = 0;  // objects above the one being built
};

GameObject* ResolvePath(const Scope& scope, const std::string& path) {
    if (scope.root) {
        if (path.empty() || path == ".") return scope.root;
        Transform* t = scope.root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (GameObject* r : scope.roots) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

class JsonFieldReader final : public FieldBinder {
public:
    JsonFieldReader(const Json& node, std::string where, BuildContext& ctx, std::shared_ptr<Scope> scope)
        : node_(node), where_(std::move(where)), ctx_(ctx), scope_(std::move(scope)) {}

    void Field(const char* n, float& v) override {
        if (auto* j = Get(n)) v = Num(*j, At(n));
    }
    void Field(const char* n, int& v) override {
        if (auto* j = Get(n)) v = IntOf(*j, At(n));
    }
    void Field(const char* n, bool& v) override {
        if (auto* j = Get(n)) {
            if (j->is_boolean())
                v = j->get<bool>();
            else if (j->is_number_integer())
                v = j->get<int>() != 0;
            else
                Fail(At(n), "true or false expected");
        }
    }
    void Field(const char* n, std::string& v) override {
        if (auto* j = Get(n)) {
            if (!j->is_string()) Fail(At(n), "text expected");
            v = j->get<std::string>();
        }
    }
    void Field(const char* n, glm::vec2& v) override {
        if (auto* j = Get(n)) v = Vec<2>(*j, At(n));
    }
    void Field(const char* n, glm::vec3& v) override {
        if (auto* j = Get(n)) v = Vec<3>(*j, At(n));
    }
    void Field(const char* n, glm::vec4& v) override {
        if (auto* j = Get(n)) v = ColorOf(*j, At(n));
    }
    void Field(const char* n, std::vector<float>& v) override {
        List(n, v, [&](const Json& e, const std::string& w) { return Num(e, w); });
    }
    void Field(const char* n, std::vector<int>& v) override {
        List(n, v, [&](const Json& e, const std::string& w) { return IntOf(e, w); });
    }
    void Field(const char* n, std::vector<std::string>& v) override {
        List(n, v, [&](const Json& e, const std::string& w) {
            if (!e.is_string()) Fail(w, "text expected");
            return e.get<std::string>();
        });
    }
    void Field(const char* n, std::vector<glm::vec3>& v) override {
        List(n, v, [&](const Json& e, const std::string& w) { return Vec<3>(e, w); });
    }
    void Field(const char* n, std::vector<glm::vec4>& v) override {
        List(n, v, [&](const Json& e, const std::string& w) { return ColorOf(e, w); });
    }
    void Field(const char* n, Json& v) override {
        if (auto* j = Get(n)) v = *j;
    }
    void ObjectRef(const char* n, ObjectId& id, Picker pick) override {
        const Json* j = Get(n);
        if (!j || j->is_null()) return;
        if (!j->is_string()) Fail(At(n), "object path expected");
        Pending p;
        p.scope = scope_;
        p.path = j->get<std::string>();
        p.where = At(n);
        p.pick = std::move(pick);
        p.target = &id;
        ctx_.pending.push_back(std::move(p));
    }
    void ObjectRefList(const char* n, std::function<void(const std::vector<ObjectId>&)> assign,
                       Picker pick) override {
        const Json* j = Get(n);
        if (!j || j->is_null()) return;
        if (!j->is_array()) Fail(At(n), "list of object paths expected");
        Pending p;
        p.scope = scope_;
        p.where = At(n);
        p.pick = std::move(pick);
        p.assignList = std::move(assign);
        for (const auto& e : *j) {
            if (!e.is_string()) Fail(At(n), "object path expected");
            p.paths.push_back(e.get<std::string>());
        }
        ctx_.pending.push_back(std::move(p));
    }

private:
    const Json* Get(const char* n) const {
        auto it = node_.find(n);
        return it == node_.end() ? nullptr : &*it;
    }
    std::string At(const char* n) const { return where_ + "/" + n; }
    template <class T, class F>
    void List(const char* n, std::vector<T>& out, F&& conv) {
        const Json* j = Get(n);
        if (!j) return;
        if (!j->is_array()) Fail(At(n), "list expected");
        out.clear();
        for (std::size_t i = 0; i < j->size(); ++i)
            out.push_back(conv((*j)[i], At(n) + "/" + std::to_string(i)));
    }

    const Json& node_;
    std::string where_;
    BuildContext& ctx_;
    std::shared_ptr<Scope> scope_;
};

void ApplyTransform(GameObject* go, const Json& node, const std::string& where) {
    if (auto it = node.find("transform"); it != node.end()) {
        const Json& t = *it;
        if (!t.is_object()) Fail(where + "/transform", "object expected");
        Transform& tr = go->transform();
        if (t.contains("position")) tr.SetLocalPosition(Vec<3>(t["position"], where + "/transform/position"));
        if (t.contains("rotation"))
            tr.SetLocalEulerAngles(Vec<3>(t["rotation"], where + "/transform/rotation"));
        if (t.contains("scale")) tr.SetLocalScale(Vec<3>(t["scale"], where + "/transform/scale"));
    }
    if (auto it = node.find("rect"); it != node.end()) {
        const Json& r = *it;
        auto* rt = dynamic_cast<RectTransform*>(&go->transform());
        if (!r.is_object() || !rt) Fail(where + "/rect", "object expected");
        const std::string w = where + "/rect/";
        if (r.contains("anchorMin")) rt->SetAnchorMin(Vec<2>(r["anchorMin"], w + "anchorMin"));
        if (r.contains("anchorMax")) rt->SetAnchorMax(Vec<2>(r["anchorMax"], w + "anchorMax"));
        if (r.contains("anchor")) {
            const glm::vec2 a = Vec<2>(r["anchor"], w + "anchor");
            rt->SetAnchors(a, a);
        }
        if (r.contains("pivot")) rt->SetPivot(Vec<2>(r["pivot"], w + "pivot"));
        if (r.contains("anchoredPosition"))
            rt->SetAnchoredPosition(Vec<2>(r["anchoredPosition"], w + "anchoredPosition"));
        if (r.contains("sizeDelta")) rt->SetSizeDelta(Vec<2>(r["sizeDelta"], w + "sizeDelta"));
        if (r.contains("rotation")) rt->SetLocalEulerAngles(Vec<3>(r["rotation"], w + "rotation"));
        if (r.contains("scale")) rt->SetLocalScale(Vec<3>(r["scale"], w + "scale"));
    }
}

GameObject* BuildNode(const Json& node, Transform* parent, BuildContext& ctx, std::shared_ptr<Scope> scope,
                      const std::string& where);

GameObject* BuildNested(const Json& node, Transform* parent, BuildContext& ctx, const std::string& where) {
    if (!node["prefab"].is_string()) Fail(where + "/prefab", "prefab path expected");
    const std::string path = node["prefab"].get<std::string>();
    if (ctx.depth > 16) Fail(where, "prefabs nest too deep (a prefab includes itself?)");
    auto doc = Engine::Get().resources().LoadJson(path);
    if (!doc) Fail(where + "/prefab", "cannot load " + path);
    BuildContext inner{path, doc, {}, ctx.depth + 1, ctx.nodeDepth};
    auto scope = std::make_shared<Scope>();
    GameObject* go = BuildNode(*doc, parent, inner, scope, "");
    scope->root = go;
    for (auto& p : inner.pending) ctx.pending.push_back(std::move(p));
    // The placing node overrides the nested root's name, tag, activity and pose.
    if (node.contains("name") && node["name"].is_string()) go->SetName(node["name"].get<std::string>());
    if (node.contains("tag") && node["tag"].is_string()) go->SetTag(node["tag"].get<std::string>());
    if (node.contains("active") && node["active"].is_boolean()) go->SetActive(node["active"].get<bool>());
    ApplyTransform(go, node, where);
    return go;
}

GameObject* BuildNode(const Json& node, Transform* parent, BuildContext& ctx, std::shared_ptr<Scope> scope,
                      const std::string& where) {
    if (!node.is_object()) Fail(where.empty() ? "/" : where, "object expected");
    if (node.contains("prefab")) return BuildNested(node, parent, ctx, where);
    std::string name = "GameObject";
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string()) Fail(where + "/name", "text expected");
        name = it->get<std::string>();
    }
    World& world = Engine::Get().world();
    GameObject* go = world.CreateGameObject(name, parent, node.contains("rect"));
    go->source = GameObject::Source{ctx.doc, &node, ctx.file};
    if (auto it = node.find("tag"); it != node.end()) {
        if (!it->is_string()) Fail(where + "/tag", "text expected");
        go->SetTag(it->get<std::string>());
    }
    if (auto it = node.find("layer"); it != node.end()) go->SetLayer(IntOf(*it, where + "/layer"));
    if (auto it = node.find("active"); it != node.end()) {
        if (!it->is_boolean()) Fail(where + "/active", "true or false expected");
        go->SetActive(it->get<bool>());
    }
    ApplyTransform(go, node, where);
    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) Fail(where + "/components", "list expected");
        const ComponentRegistry& reg = Engine::Get().registry();
        for (std::size_t i = 0; i < it->size(); ++i) {
            const Json& c = (*it)[i];
            const std::string cw = where + "/components/" + std::to_string(i);
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                Fail(cw, "component needs a \"type\"");
            const std::string type = c["type"].get<std::string>();
            auto comp = reg.Create(type);
            if (!comp) Fail(cw, "unknown component type \"" + type + "\"");
            if (c.contains("enabled") && c["enabled"].is_boolean())
                comp->SetEnabled(c["enabled"].get<bool>());
            JsonFieldReader reader(c, cw + "(" + type + ")", ctx, scope);
            comp->BindFields(reader);
            go->AddComponent(std::move(comp));
        }
    }
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) Fail(where + "/children", "list expected");
        if (!it->empty() && ctx.nodeDepth + 1 >= kMaxNodeDepth)
            Fail(where + "/children",
                 "objects nest deeper than " + std::to_string(kMaxNodeDepth) + " levels");
        ++ctx.nodeDepth;
        for (std::size_t i = 0; i < it->size(); ++i)
            BuildNode((*it)[i], &go->transform(), ctx, scope, where + "/children/" + std::to_string(i));
        --ctx.nodeDepth;
    }
    return go;
}

void ResolvePending(BuildContext& ctx) {
    for (Pending& p : ctx.pending) {
        auto resolveOne = [&](const std::string& path) -> ObjectId {
            GameObject* go = ResolvePath(*p.scope, path);
            if (!go) Fail(p.where, "no object at path \"" + path + "\"");
            Object* o = p.pick(go);
            if (!o) Fail(p.where, "object \"" + path + "\" lacks the referenced component");
            return o->id();
        };
        if (p.target) {
            *p.target = resolveOne(p.path);
        } else {
            std::vector<ObjectId> ids;
            for (const auto& path : p.paths) ids.push_back(resolveOne(path));
            p.assignList(ids);
        }
    }
}

}  // namespace

GameObject* Prefab::InstantiateJson(std::shared_ptr<const Json> doc, const std::string& source,
                                    Transform* parent) {
    if (!doc) return nullptr;
    World& world = Engine::Get().world();
    BuildContext ctx{source, doc, {}, 0};
    auto scope = std::make_shared<Scope>();
    world.BeginBatch();
    try {
        GameObject* root = BuildNode(*doc, parent, ctx, scope, "");
        scope->root = root;
        ResolvePending(ctx);
        world.EndBatch(true);
        return root;
    } catch (const BuildError& e) {
        world.EndBatch(false);
        Log::Error("prefab " + source + ": " + e.what());
        return nullptr;
    } catch (const Json::exception& e) {
        world.EndBatch(false);
        Log::Error("prefab " + source + ": " + e.what());
        return nullptr;
    }
}

GameObject* Prefab::Instantiate(const std::string& path, Transform* parent) {
    auto doc = Engine::Get().resources().LoadJson(path);
    if (!doc) {
        Log::Error("Instantiate: no prefab " + path);
        return nullptr;
    }
    return InstantiateJson(doc, path, parent);
}

GameObject* Prefab::Instantiate(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    GameObject* go = Instantiate(path, parent);
    if (go) {
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
    }
    return go;
}

GameObject* Prefab::Clone(const GameObject& original, Transform* parent) {
    if (!original.source.doc || !original.source.node) {
        Log::Error("Clone: " + original.name() + " was not made from a prefab");
        return nullptr;
    }
    // An aliasing pointer keeps the whole document alive while naming the one node.
    std::shared_ptr<const Json> node(original.source.doc, original.source.node);
    GameObject* go = InstantiateJson(node, original.source.file, parent);
    if (go) {
        go->SetName(original.name());
        go->SetActive(original.activeSelf());
        Transform& t = go->transform();
        t.SetLocalPosition(original.transform().localPosition());
        t.SetLocalRotation(original.transform().localRotation());
        t.SetLocalScale(original.transform().localScale());
        if (auto* rt = dynamic_cast<RectTransform*>(&t)) {
            if (auto* ro = dynamic_cast<const RectTransform*>(&original.transform())) {
                rt->SetAnchorMin(ro->anchorMin());
                rt->SetAnchorMax(ro->anchorMax());
                rt->SetPivot(ro->pivot());
                rt->SetAnchoredPosition(ro->anchoredPosition());
                rt->SetSizeDelta(ro->sizeDelta());
            }
        }
    }
    return go;
}

bool Prefab::BuildScene(std::shared_ptr<const Json> doc, const std::string& source) {
    if (!doc) return false;
    World& world = Engine::Get().world();
    BuildContext ctx{source, doc, {}, 0};
    auto scope = std::make_shared<Scope>();
    world.BeginBatch();
    try {
        if (!doc->is_object()) Fail("/", "scene object expected");
        auto it = doc->find("objects");
        if (it == doc->end() || !it->is_array()) Fail("/objects", "list of objects expected");
        // Scene roots are found by name; build them with a scope that has no single root.
        scope->roots.reserve(it->size());
        for (std::size_t i = 0; i < it->size(); ++i) {
            GameObject* go = BuildNode((*it)[i], nullptr, ctx, scope, "/objects/" + std::to_string(i));
            scope->roots.push_back(go);
        }
        ResolvePending(ctx);
        world.EndBatch(true);
        return true;
    } catch (const BuildError& e) {
        world.EndBatch(false);
        Log::Error("scene " + source + ": " + e.what());
        return false;
    } catch (const Json::exception& e) {
        world.EndBatch(false);
        Log::Error("scene " + source + ": " + e.what());
        return false;
    }
}

}  // namespace engine
