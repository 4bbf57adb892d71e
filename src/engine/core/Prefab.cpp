/*
 * Turns JSON documents into live game objects, for single prefabs, clones and whole scenes. An
 * entry point opens a world batch, builds the node tree recursively, then resolves the object
 * references collected on the way, and closes the batch with success or failure. References wait
 * until the end because a path may name an object that is built later. Faults are thrown as
 * BuildError from any depth and caught at the entry, which logs them and returns null or false.
 * Prefabs placed inside others are built by the same code, each with its own scope for paths.
 */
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

// Where a value sits in its file ("/children/3/components/0(MeshRenderer)/size"): a chain of
// places on the builder's stack, spelled out only when a fault is told.
struct Where {
    // The enclosing place, on a caller's stack frame; a Where must not outlive the call it is
    // passed to.
    const Where* up = nullptr;
    std::string_view part;              // "/children", "/transform/position", "/"
    std::string_view name;              // a field's name after the part
    long index = -1;                    // "/<index>" after those, when not negative
    const std::string* type = nullptr;  // "(<type>)" last

    // Parents come first. For a field "size" the last link adds "/" and "size" to what its parent
    // spelled, such as "/components/0(MeshRenderer)".
    std::string Str() const {
        std::string s = up ? up->Str() : std::string();
        s += part;
        s += name;
        if (index >= 0) s += "/" + std::to_string(index);
        if (type) s += "(" + *type + ")";
        return s;
    }
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw BuildError(where + ": " + what);
}
[[noreturn]] void Fail(const Where& where, const std::string& what) {
    Fail(where.Str(), what);
}

// A member of an object by name, or null (also when `j` is no object). Names are told apart by
// length first: a node is read field by field, and most of its members differ in length from
// the one sought.
const Json* Member(const Json& j, std::string_view key) {
    // Thanks to this check callers may look up members before they have tested the node's type.
    if (!j.is_object()) return nullptr;
    for (const auto& [k, v] : *j.get_ptr<const Json::object_t*>())
        if (std::string_view(k) == key) return &v;
    return nullptr;
}

float Num(const Json& j, const Where& where) {
    if (!j.is_number()) Fail(where, "number expected");
    const double d = j.get<double>();
    // Written as a negated "<=" so that NaN, which fails every comparison, is refused too. The
    // check comes before the cast because a double beyond the float range cannot be converted
    // safely.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) Fail(where, "number out of range");
    return static_cast<float>(d);
}

// A whole number that fits an int (a fraction is cut, as the files have always been read).
int IntOf(const Json& j, const Where& where) {
    if (!j.is_number()) Fail(where, "integer expected");
    const double d = j.get<double>();
    // The bounds lie one beyond the int range because the cast cuts toward zero: 2147483647.9
    // still becomes 2147483647, while 2147483648 is refused.
    if (!(d > -2147483649.0 && d < 2147483648.0)) Fail(where, "integer out of range");
    return static_cast<int>(d);
}

// Reads [1,2,3] or {"x":1,"y":2,"z":3}. An array must have exactly N numbers; in an object the
// missing keys are 0, so {"y":2} gives (0,2,0) whatever the field held before.
template <int N>
glm::vec<N, float> Vec(const Json& j, const Where& where) {
    glm::vec<N, float> v(0.0f);
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != N) Fail(where, std::to_string(N) + " numbers expected");
        for (int i = 0; i < N; ++i) v[i] = Num(j[static_cast<std::size_t>(i)], where);
        return v;
    }
    if (j.is_object()) {
        const char* keys[] = {"x", "y", "z", "w"};
        for (int i = 0; i < N; ++i)
            if (const Json* it = Member(j, keys[i])) v[i] = Num(*it, where);
        return v;
    }
    // Fail does not return, so no value is needed after it.
    Fail(where, "vector expected");
}

// Takes hex text first, then arrays of three, and leaves other forms to Vec<4>, which also reports
// the faults.
glm::vec4 ColorOf(const Json& j, const Where& where) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            glm::vec4 c(1.0f);
            // Two digits per channel: "#FF8000" has 7 characters, so i runs from 0 to 2 and gives
            // 1, 128/255 (about 0.502) and 0. Alpha keeps its starting 1 unless a fourth pair
            // follows.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const std::string byte = s.substr(1 + i * 2, 2);
                char* end = nullptr;
                const long v = std::strtol(byte.c_str(), &end, 16);
                // strtol stops at the first character it cannot use; for "1G" it ends after one,
                // which is caught here.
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

// Says what a reference path starts from. It is shared by the references of one prefab or scene
// and filled after their nodes are built, which is early enough because paths are resolved last.
struct Scope {
    GameObject* root = nullptr;      // prefab: references are relative to it
    std::vector<GameObject*> roots;  // scene: the first path part names a root
};

// A reference read from the file but not yet looked up. Either target and path are used, or
// assignList and paths.
struct Pending {
    std::shared_ptr<Scope> scope;
    std::string path;
    // Already spelled out, because the Where chain it came from is gone when references are
    // resolved.
    std::string where;
    FieldBinder::Picker pick;
    // The id inside a component's field. Components live on the heap behind unique_ptr, so the
    // address holds while the owning lists grow.
    ObjectId* target = nullptr;
    std::function<void(const std::vector<ObjectId>&)> assignList;
    std::vector<std::string> paths;
};

// Objects nest at most this deep, nested prefabs included (the shipped ones go six deep); the
// builder recurses once per level.
constexpr int kMaxNodeDepth = 48;

// State of building one document. A nested prefab gets its own context, which starts from the
// depths of the outer one and hands its pending references back.
struct BuildContext {
    std::string file;
    std::shared_ptr<const Json> doc;
    std::vector<Pending> pending;
    // Limited apart from nodeDepth: a prefab whose root is itself a placed prefab adds no object
    // level, so nodeDepth alone would not stop a cycle of such files.
    int depth = 0;      // prefabs placed inside prefabs
    int nodeDepth = 0;  // objects above the one being built
};

// Finds the object a path names, or null. With a single root the whole path is relative to it; in
// a scene the first part picks a root and the rest is searched below that.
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
        // Roots may share a name, so a miss goes on to the next one: with two roots "Enemy",
        // "Enemy/Gun" is found even if only the second has a "Gun".
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

// Fills a component's fields from its JSON node. A member that is absent leaves the field at the
// component's default; one of the wrong kind throws. Node and place are held by reference, so a
// reader serves only during the BindFields call it was made for.
class JsonFieldReader final : public FieldBinder {
public:
    JsonFieldReader(const Json& node, const Where& where, BuildContext& ctx, std::shared_ptr<Scope> scope)
        : node_(node), where_(where), ctx_(ctx), scope_(std::move(scope)) {}

    void Field(const char* n, float& v) override {
        if (auto* j = Get(n)) v = Num(*j, At(n));
    }
    void Field(const char* n, int& v) override {
        if (auto* j = Get(n)) v = IntOf(*j, At(n));
    }
    // Whole numbers are taken as well, with any value but 0 meaning true; a fraction such as 1.0
    // is refused.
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
        List(n, v, [&](const Json& e, const Where& w) { return Num(e, w); });
    }
    void Field(const char* n, std::vector<int>& v) override {
        List(n, v, [&](const Json& e, const Where& w) { return IntOf(e, w); });
    }
    void Field(const char* n, std::vector<std::string>& v) override {
        List(n, v, [&](const Json& e, const Where& w) {
            if (!e.is_string()) Fail(w, "text expected");
            return e.get<std::string>();
        });
    }
    void Field(const char* n, std::vector<glm::vec3>& v) override {
        List(n, v, [&](const Json& e, const Where& w) { return Vec<3>(e, w); });
    }
    void Field(const char* n, std::vector<glm::vec4>& v) override {
        List(n, v, [&](const Json& e, const Where& w) { return ColorOf(e, w); });
    }
    void Field(const char* n, Json& v) override {
        if (auto* j = Get(n)) v = *j;
    }
    // Only queues the reference, so the field is still unset when BindFields returns. An absent or
    // null member queues nothing and leaves the id alone.
    void ObjectRef(const char* n, ObjectId& id, Picker pick) override {
        const Json* j = Get(n);
        if (!j || j->is_null()) return;
        if (!j->is_string()) Fail(At(n), "object path expected");
        Pending p;
        p.scope = scope_;
        p.path = j->get<std::string>();
        p.where = At(n).Str();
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
        p.where = At(n).Str();
        p.pick = std::move(pick);
        // The callback refers to the component's own list, which therefore has to exist until
        // ResolvePending calls it.
        p.assignList = std::move(assign);
        for (const auto& e : *j) {
            if (!e.is_string()) Fail(At(n), "object path expected");
            p.paths.push_back(e.get<std::string>());
        }
        ctx_.pending.push_back(std::move(p));
    }

private:
    const Json* Get(const char* n) const { return Member(node_, n); }
    // The result points at where_ and at the name's characters, so it is meant for use within the
    // calling expression.
    Where At(const char* n) const { return Where{&where_, "/", n}; }
    template <class T, class F>
    void List(const char* n, std::vector<T>& out, F&& conv) {
        const Json* j = Get(n);
        if (!j) return;
        if (!j->is_array()) Fail(At(n), "list expected");
        // Cleared only once the member is known to be a list: a list in the file replaces the
        // defaults rather than adding to them, and an empty one empties the field.
        out.clear();
        for (std::size_t i = 0; i < j->size(); ++i)
            out.push_back(conv((*j)[i], Where{&where_, "/", n, static_cast<long>(i)}));
    }

    const Json& node_;
    const Where& where_;
    BuildContext& ctx_;
    std::shared_ptr<Scope> scope_;
};

// Sets just the parts of the pose that the node names. It serves a new object as well as the root
// of a placed prefab, where parts not named keep the values from the prefab's own file.
void ApplyTransform(GameObject* go, const Json& node, const Where& where) {
    if (const Json* it = Member(node, "transform")) {
        const Json& t = *it;
        if (!t.is_object()) Fail(Where{&where, "/transform"}, "object expected");
        Transform& tr = go->transform();
        if (const Json* p = Member(t, "position"))
            tr.SetLocalPosition(Vec<3>(*p, Where{&where, "/transform/position"}));
        if (const Json* r = Member(t, "rotation"))
            tr.SetLocalEulerAngles(Vec<3>(*r, Where{&where, "/transform/rotation"}));
        if (const Json* sc = Member(t, "scale"))
            tr.SetLocalScale(Vec<3>(*sc, Where{&where, "/transform/scale"}));
    }
    if (const Json* it = Member(node, "rect")) {
        const Json& r = *it;
        // A placed prefab has a RectTransform only if its own root node has "rect"; a placing node
        // with "rect" over a plain transform fails below.
        auto* rt = dynamic_cast<RectTransform*>(&go->transform());
        if (!r.is_object() || !rt) Fail(Where{&where, "/rect"}, "object expected");
        const auto field = [&](const char* key, auto&& apply) {
            if (const Json* f = Member(r, key)) apply(*f, Where{&where, "/rect/", key});
        };
        field("anchorMin", [&](const Json& j, const Where& w) { rt->SetAnchorMin(Vec<2>(j, w)); });
        field("anchorMax", [&](const Json& j, const Where& w) { rt->SetAnchorMax(Vec<2>(j, w)); });
        // Shorthand for both anchors at one point. It is applied after anchorMin and anchorMax, so
        // it wins when a node gives them together, whatever their order in the file.
        field("anchor", [&](const Json& j, const Where& w) {
            const glm::vec2 a = Vec<2>(j, w);
            rt->SetAnchors(a, a);
        });
        field("pivot", [&](const Json& j, const Where& w) { rt->SetPivot(Vec<2>(j, w)); });
        field("anchoredPosition",
              [&](const Json& j, const Where& w) { rt->SetAnchoredPosition(Vec<2>(j, w)); });
        field("sizeDelta", [&](const Json& j, const Where& w) { rt->SetSizeDelta(Vec<2>(j, w)); });
        field("rotation", [&](const Json& j, const Where& w) { rt->SetLocalEulerAngles(Vec<3>(j, w)); });
        field("scale", [&](const Json& j, const Where& w) { rt->SetLocalScale(Vec<3>(j, w)); });
    }
}

// Declared ahead because BuildNested and BuildNode call each other.
GameObject* BuildNode(const Json& node, Transform* parent, BuildContext& ctx, std::shared_ptr<Scope> scope,
                      const Where& where);

// Builds the prefab a node places, then applies the node's overrides to its root. Of the placing
// node only name, tag, active, transform and rect are used besides the path.
GameObject* BuildNested(const Json& node, Transform* parent, BuildContext& ctx, const Where& where) {
    const Json& prefab = node["prefab"];
    if (!prefab.is_string()) Fail(Where{&where, "/prefab"}, "prefab path expected");
    const std::string path = prefab.get<std::string>();
    // The outermost document has depth 0, so a chain of files that leads back to itself ends here
    // instead of exhausting the stack.
    if (ctx.depth > 16) Fail(where, "prefabs nest too deep (a prefab includes itself?)");
    auto doc = Engine::Get().resources().LoadJson(path);
    if (!doc) Fail(Where{&where, "/prefab"}, "cannot load " + path);
    BuildContext inner{path, doc, {}, ctx.depth + 1, ctx.nodeDepth};
    auto scope = std::make_shared<Scope>();
    // An empty Where starts the places anew, as they now refer to the nested file.
    GameObject* go = BuildNode(*doc, parent, inner, scope, Where{});
    scope->root = go;
    // Handed up rather than resolved here, so that references are resolved once, after the outer
    // tree is complete. Each keeps its own scope, so its path is still relative to the nested
    // root.
    for (auto& p : inner.pending) ctx.pending.push_back(std::move(p));
    // The placing node overrides the nested root's name, tag, activity and pose.
    if (const Json* it = Member(node, "name"); it && it->is_string()) go->SetName(it->get<std::string>());
    // In these overrides a value of the wrong type is passed over, while BuildNode fails on it.
    if (const Json* it = Member(node, "tag"); it && it->is_string()) go->SetTag(it->get<std::string>());
    if (const Json* it = Member(node, "active"); it && it->is_boolean()) go->SetActive(it->get<bool>());
    ApplyTransform(go, node, where);
    return go;
}

// Builds one object and its subtree in a fixed order: object, tag, layer and activity, pose,
// components, children. Returns the object, or throws with the part built so far left to the entry
// point's EndBatch(false).
GameObject* BuildNode(const Json& node, Transform* parent, BuildContext& ctx, std::shared_ptr<Scope> scope,
                      const Where& where) {
    if (!node.is_object()) {
        const std::string w = where.Str();
        Fail(w.empty() ? "/" : w, "object expected");
    }
    if (Member(node, "prefab")) return BuildNested(node, parent, ctx, where);
    std::string name = "GameObject";
    if (const Json* it = Member(node, "name")) {
        if (!it->is_string()) Fail(Where{&where, "/name"}, "text expected");
        name = it->get<std::string>();
    }
    World& world = Engine::Get().world();
    // The kind of transform is settled at creation, by the mere presence of "rect"; its values
    // follow in ApplyTransform.
    GameObject* go = world.CreateGameObject(std::move(name), parent, Member(node, "rect") != nullptr);
    // The node's address stays good because the source also holds the document. Inside a placed
    // prefab both belong to the nested file.
    go->source = GameObject::Source{ctx.doc, &node, ctx.file};
    if (const Json* it = Member(node, "tag")) {
        if (!it->is_string()) Fail(Where{&where, "/tag"}, "text expected");
        go->SetTag(it->get<std::string>());
    }
    if (const Json* it = Member(node, "layer")) go->SetLayer(IntOf(*it, Where{&where, "/layer"}));
    if (const Json* it = Member(node, "active")) {
        if (!it->is_boolean()) Fail(Where{&where, "/active"}, "true or false expected");
        go->SetActive(it->get<bool>());
    }
    ApplyTransform(go, node, where);
    if (const Json* it = Member(node, "components")) {
        if (!it->is_array()) Fail(Where{&where, "/components"}, "list expected");
        const ComponentRegistry& reg = Engine::Get().registry();
        for (std::size_t i = 0; i < it->size(); ++i) {
            const Json& c = (*it)[i];
            const Where cw{&where, "/components", {}, static_cast<long>(i)};
            const Json* typeIt = Member(c, "type");
            // A component that is no object has no "type" either, so the lookup above is null and
            // this one message covers both.
            if (!c.is_object() || !typeIt || !typeIt->is_string()) Fail(cw, "component needs a \"type\"");
            const std::string& type = typeIt->get_ref<const std::string&>();
            auto comp = reg.Create(type);
            if (!comp) Fail(cw, "unknown component type \"" + type + "\"");
            if (const Json* e = Member(c, "enabled"); e && e->is_boolean()) comp->SetEnabled(e->get<bool>());
            // The same place with the type added, for faults in its fields. It points at the
            // string in the document, which outlives the reader.
            const Where typed{&where, "/components", {}, static_cast<long>(i), &type};
            JsonFieldReader reader(c, typed, ctx, scope);
            // Fields are filled before AddComponent, so the world is told of a component that
            // already has its data. In return BindFields runs while the component has no game
            // object yet and cannot rely on one.
            comp->BindFields(reader);
            go->AddComponent(std::move(comp));
        }
    }
    if (const Json* it = Member(node, "children")) {
        if (!it->is_array()) Fail(Where{&where, "/children"}, "list expected");
        // The root is at nodeDepth 0. An object at 46 may have children, which sit at 47 and make
        // 48 levels; an object at 47 may not. An empty list passes at any depth.
        if (!it->empty() && ctx.nodeDepth + 1 >= kMaxNodeDepth)
            Fail(Where{&where, "/children"},
                 "objects nest deeper than " + std::to_string(kMaxNodeDepth) + " levels");
        // Raised for the children and lowered after them, so siblings start from the same depth. A
        // throw skips the lowering, which is harmless since the context is then dropped.
        ++ctx.nodeDepth;
        for (std::size_t i = 0; i < it->size(); ++i)
            BuildNode((*it)[i], &go->transform(), ctx, scope,
                      Where{&where, "/children", {}, static_cast<long>(i)});
        --ctx.nodeDepth;
    }
    return go;
}

// Second pass: turns each queued path into an id. A path that leads nowhere, or to an object
// without the wanted component, fails the whole build.
void ResolvePending(BuildContext& ctx) {
    for (Pending& p : ctx.pending) {
        auto resolveOne = [&](const std::string& path) -> ObjectId {
            GameObject* go = ResolvePath(*p.scope, path);
            if (!go) Fail(p.where, "no object at path \"" + path + "\"");
            Object* o = p.pick(go);
            if (!o) Fail(p.where, "object \"" + path + "\" lacks the referenced component");
            return o->id();
        };
        // A single reference is written straight into the component's field.
        if (p.target) {
            *p.target = resolveOne(p.path);
        } else {
            std::vector<ObjectId> ids;
            for (const auto& path : p.paths) ids.push_back(resolveOne(path));
            // Called once all paths are found, in file order, so a component does not get a
            // partial list.
            p.assignList(ids);
        }
    }
}

}  // namespace

// Builds one prefab from a loaded document; Instantiate and Clone both come through here. Null
// when the document is null or has a fault, which is logged with the source name.
GameObject* Prefab::InstantiateJson(std::shared_ptr<const Json> doc, const std::string& source,
                                    Transform* parent) {
    if (!doc) return nullptr;
    World& world = Engine::Get().world();
    BuildContext ctx{source, doc, {}, 0};
    auto scope = std::make_shared<Scope>();
    // From here on each outcome handled below has to close the batch exactly once, with true only
    // after all references are set.
    world.BeginBatch();
    try {
        GameObject* root = BuildNode(*doc, parent, ctx, scope, Where{});
        // Must precede ResolvePending: with no root and no scene roots, ResolvePath would find
        // nothing.
        scope->root = root;
        ResolvePending(ctx);
        world.EndBatch(true);
        return root;
    } catch (const BuildError& e) {
        world.EndBatch(false);
        Log::Error("prefab " + source + ": " + e.what());
        return nullptr;
    } catch (const Json::exception& e) {
        // Errors raised by the JSON library itself, for instance when a component parses raw JSON
        // in BindFields, end the build in the same way.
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

// Places the finished object in world space, replacing the root pose given in the file. The batch
// is already closed when the pose is set.
GameObject* Prefab::Instantiate(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    GameObject* go = Instantiate(path, parent);
    if (go) {
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
    }
    return go;
}

// Builds a new object from the JSON node of the original, then copies the root's name, activity
// and local pose. Other run-time changes, to component fields or children, are not carried over:
// those come from the file again. Reference paths are resolved from the clone as root.
GameObject* Prefab::Clone(const GameObject& original, Transform* parent) {
    if (!original.source.doc || !original.source.node) {
        Log::Error("Clone: " + original.name() + " was not made from a prefab");
        return nullptr;
    }
    // An aliasing pointer keeps the whole document alive while naming the one node.
    std::shared_ptr<const Json> node(original.source.doc, original.source.node);
    GameObject* go = InstantiateJson(node, original.source.file, parent);
    if (go) {
        // The document may hold different values here, since the original can have been renamed,
        // moved or overridden by a placing node.
        go->SetName(original.name());
        go->SetActive(original.activeSelf());
        Transform& t = go->transform();
        t.SetLocalPosition(original.transform().localPosition());
        t.SetLocalRotation(original.transform().localRotation());
        t.SetLocalScale(original.transform().localScale());
        // The rect values are copied only when both sides have a RectTransform.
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

// Builds all objects of a scene in one batch, so references may cross from one root to another in
// either direction. One fault fails the whole scene and gives false.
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
            // No parent makes each entry a root. An entry that places a prefab gets a scope of its
            // own inside BuildNested, so paths in that prefab do not search the scene.
            GameObject* go = BuildNode((*it)[i], nullptr, ctx, scope,
                                       Where{nullptr, "/objects", {}, static_cast<long>(i)});
            scope->roots.push_back(go);
        }
        // Runs after the loop, when the list of roots is complete; an earlier call would miss
        // roots that come later in the file.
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
