#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../support/TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Tweens.h"

using namespace engine;

namespace {

std::vector<std::string>* gCalls = nullptr;

class Recorder : public Component {
public:
    std::string label = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* what) {
        if (gCalls) gCalls->push_back(label + "." + what);
    }
};

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override { gCalls = &calls; }
    void TearDown() override { gCalls = nullptr; }
    testing_support::EngineFixture fx;
    std::vector<std::string> calls;
};

TEST_F(ObjectModel, LifecycleOrderAndDestroyAtEndOfFrame) {
    World& w = fx.engine().world();
    GameObject* go = w.CreateGameObject("A");
    go->AddComponent<Recorder>();
    fx.Frames(1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
    calls.clear();
    Ref<GameObject> ref(go);
    w.Destroy(go);
    EXPECT_FALSE(ref) << "a handle reads empty as soon as Destroy is asked for";
    EXPECT_EQ(w.Find("A"), nullptr);
    EXPECT_TRUE(calls.empty()) << "freed at the end of the frame, not at once";
    fx.Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

// Destroys `other` from its own OnDestroy.
class ChainRecorder : public Recorder {
public:
    Ref<GameObject> other;
    void OnDestroy() override {
        Recorder::OnDestroy();
        if (other) gameObject().world().Destroy(other.get());
    }
};

TEST_F(ObjectModel, DestroyingAParentHidesStopsAndFreesItsWholeTree) {
    World& w = fx.engine().world();
    GameObject* parent = w.CreateGameObject("P");
    GameObject* child = w.CreateGameObject("C", &parent->transform());
    GameObject* grandchild = w.CreateGameObject("G", &child->transform());
    GameObject* other = w.CreateGameObject("Other");
    parent->AddComponent<Recorder>()->label = "p";
    child->AddComponent<Recorder>()->label = "c";
    // The grandchild takes an unrelated object with it while it is being freed.
    auto* chain = grandchild->AddComponent<ChainRecorder>();
    chain->label = "g";
    chain->other = Ref<GameObject>(other);
    other->AddComponent<Recorder>()->label = "o";
    fx.Frames(1);
    const std::size_t before = w.ObjectCount();
    calls.clear();

    const Ref<GameObject> refs[] = {Ref<GameObject>(parent), Ref<GameObject>(child),
                                    Ref<GameObject>(grandchild)};
    w.Destroy(parent);
    // Hidden at once: no handle or search reaches any object of the tree.
    for (const auto& r : refs) EXPECT_FALSE(r);
    EXPECT_EQ(w.Find("C"), nullptr);
    EXPECT_EQ(w.Find("G"), nullptr);
    const auto live = w.FindObjectsOfType<Recorder>(true);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->label, "o");

    fx.Frames(1);
    // Stopped: no part of the tree updates again; at the end of the frame every object goes through
    // its last callbacks, children first, and the object destroyed from an OnDestroy goes too, in
    // the same frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"o.Update", "o.LateUpdate", "g.OnDisable", "g.OnDestroy",
                                               "c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy",
                                               "o.OnDisable", "o.OnDestroy"}));
    EXPECT_EQ(w.Find("Other"), nullptr);
    EXPECT_EQ(w.ObjectCount(), before - 4);
}

// Components that implement only some of the per-frame phases.
class StartsOnly : public Recorder {
public:
    void Update() override { Component::Update(); }  // leaves the phase, as if not overridden
    void LateUpdate() override { Component::LateUpdate(); }
};
class FixedOnly : public Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Each phase walks only the components that implement it; what one leaves to the base is never
// called again, while Start still runs before the first frame and the others keep their calls.
TEST_F(ObjectModel, PhasesWalkOnlyTheComponentsThatImplementThem) {
    World& w = fx.engine().world();
    GameObject* go = w.CreateGameObject("A");
    auto* idle = go->AddComponent<StartsOnly>();
    idle->label = "idle";
    auto* fixed = go->AddComponent<FixedOnly>();
    go->AddComponent<Recorder>();
    fx.Frames(3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "idle.Start"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Update"), 3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.LateUpdate"), 3);
    EXPECT_GT(fixed->steps, 0);
    EXPECT_EQ(w.PhaseListSize(Component::FixedUpdatePhase), 1u);
    EXPECT_EQ(w.PhaseListSize(Component::UpdatePhase), 1u);
    EXPECT_EQ(w.PhaseListSize(Component::LateUpdatePhase), 1u);
    // A component added later (even of a type already dropped) gets its Start and nothing more.
    auto* late = w.CreateGameObject("B")->AddComponent<StartsOnly>();
    late->label = "late";
    fixed->SetEnabled(false);
    const int steps = fixed->steps;
    fx.Frames(2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "late.Start"), 1);
    EXPECT_EQ(fixed->steps, steps) << "a disabled component is skipped";
    EXPECT_EQ(w.PhaseListSize(Component::UpdatePhase), 1u);
}

// Components are called in the order of the world's objects (and of their components on each):
// however the phase lists follow additions and removals, the order is the one a fresh look at the
// objects gives, including after an object takes a freed one's place.
TEST_F(ObjectModel, PhaseOrderFollowsTheWorldsObjectsThroughChanges) {
    World& w = fx.engine().world();
    auto add = [&](GameObject* go, const char* label) { go->AddComponent<Recorder>()->label = label; };
    auto updates = [&] {
        calls.clear();
        fx.Frames(1);
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.size() > 7 && c.compare(c.size() - 7, 7, ".Update") == 0)
                out.push_back(c.substr(0, c.size() - 7));
        return out;
    };
    using Order = std::vector<std::string>;
    GameObject* a = w.CreateGameObject("A");
    add(a, "a");
    GameObject* b = w.CreateGameObject("B");
    add(b, "b");
    GameObject* c = w.CreateGameObject("C");
    add(c, "c");
    EXPECT_EQ(updates(), (Order{"a", "b", "c"}));
    add(c, "c2");  // on the newest object
    EXPECT_EQ(updates(), (Order{"a", "b", "c", "c2"}));
    add(a, "a2");  // on an older one: its place is by its object
    EXPECT_EQ(updates(), (Order{"a", "a2", "b", "c", "c2"}));
    w.Destroy(b->GetComponent<Recorder>());
    EXPECT_EQ(updates(), (Order{"a", "a2", "c", "c2"}));
    w.Destroy(a);  // freed at the end of the frame; the newest object takes its place
    updates();
    EXPECT_EQ(updates(), (Order{"c", "c2"}));
    GameObject* d = w.CreateGameObject("D");
    add(d, "d");
    add(b, "b2");
    EXPECT_EQ(updates(), (Order{"c", "c2", "b2", "d"}));
}

// Notes the order of every phase call, to set the lists kept through changes against lists made
// afresh from the objects.
std::vector<std::string>* gPhases = nullptr;
class PhaseNotes : public Component {
public:
    std::string label;
    Ref<GameObject> destroyOnUpdate;  // destroyed from this one's Update (a change during a walk)
    Ref<GameObject> addOnDestroy;     // gets one more component from this one's OnDestroy
    void FixedUpdate() override { Note("F"); }
    void Update() override {
        Note("U");
        if (destroyOnUpdate) gameObject().world().Destroy(destroyOnUpdate.get());
    }
    void LateUpdate() override { Note("L"); }
    void OnDestroy() override {
        if (GameObject* go = addOnDestroy.get()) go->AddComponent<PhaseNotes>()->label = label + "+";
    }
    void Note(const char* phase) {
        if (gPhases) gPhases->push_back(label + "." + phase);
    }
};

// An object freed from the middle of the world's list gives its place to the last one. Whatever is
// freed, and however, the next frame calls the components in the order lists made afresh give.
TEST_F(ObjectModel, PhaseOrderAfterFreesIsTheOrderOfAFreshLook) {
    struct Scene {
        World& w;
        std::vector<GameObject*> objects;  // a, b, c, d, e; b has two children; e is the newest
        GameObject* Make(const std::string& name, Transform* parent = nullptr) {
            GameObject* go = w.CreateGameObject(name, parent);
            for (const char* part : {"1", "2"}) go->AddComponent<PhaseNotes>()->label = name + part;
            objects.push_back(go);
            return go;
        }
    };
    struct Case {
        const char* what;
        std::function<void(World&, Scene&)> change;  // made between two frames
    };
    const Case cases[] = {
        {"one from the middle", [](World& w, Scene& s) { w.Destroy(s.objects[0]); }},
        {"one with children", [](World& w, Scene& s) { w.Destroy(s.objects[1]); }},
        {"a child", [](World& w, Scene& s) { w.Destroy(s.objects[2]); }},
        {"the last one", [](World& w, Scene& s) { w.Destroy(s.objects.back()); }},
        {"several",
         [](World& w, Scene& s) {
             w.Destroy(s.objects[0]);
             w.Destroy(s.objects[4]);
             w.Destroy(s.objects[1]);
         }},
        {"a component of the last one, then another object",
         [](World& w, Scene& s) {
             w.Destroy(s.objects.back()->GetComponent<PhaseNotes>());
             w.Destroy(s.objects[0]);
         }},
        {"one while the last gets a component",
         [](World& w, Scene& s) {
             w.Destroy(s.objects[0]);
             s.objects.back()->AddComponent<PhaseNotes>()->label = "late";
         }},
        {"one while a newer object is made",
         [](World& w, Scene& s) {
             w.Destroy(s.objects[0]);
             s.Make("n");
         }},
        {"one whose OnDestroy adds to the last",
         [](World& w, Scene& s) {
             s.objects[0]->GetComponent<PhaseNotes>()->addOnDestroy = Ref<GameObject>(s.objects.back());
             w.Destroy(s.objects[0]);
         }},
        {"one from another's Update",
         [](World&, Scene& s) {
             s.objects[3]->GetComponent<PhaseNotes>()->destroyOnUpdate = Ref<GameObject>(s.objects[0]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World& w = fx.engine().world();
        std::vector<std::string> phases;
        gPhases = &phases;
        Scene s{w, {}};
        s.Make("a");
        GameObject* b = s.Make("b");
        s.Make("b/x", &b->transform());
        s.Make("b/y", &b->transform());
        s.Make("d");
        s.Make("e");
        auto frame = [&] {
            phases.clear();
            fx.Frames(1, 0.02f);
            return phases;
        };
        frame();
        c.change(w, s);
        frame();  // the change takes effect (and objects are freed) during this frame
        frame();  // what was added starts
        const auto kept = frame();
        w.ComponentsChanged();  // the lists are made afresh from the objects
        const auto fresh = frame();
        gPhases = nullptr;
        EXPECT_FALSE(fresh.empty());
        EXPECT_EQ(kept, fresh);
        for (GameObject* root : w.SceneRoots()) w.Destroy(root);
        fx.Frames(1);
    }
}

TEST_F(ObjectModel, TransformHierarchyAndEuler) {
    World& w = fx.engine().world();
    GameObject* parent = w.CreateGameObject("P");
    GameObject* child = w.CreateGameObject("C", &parent->transform());
    parent->transform().SetPosition({1, 2, 3});
    parent->transform().SetEulerAngles({0, 90, 0});
    child->transform().SetLocalPosition({0, 0, 1});
    const glm::vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);  // forward of a 90° yaw is +x
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    const glm::vec3 e = Transform::ToEuler(Transform::Euler({30, 200, -10}));
    EXPECT_NEAR(e.x, 30.0f, 1e-3f);
    EXPECT_NEAR(e.y, 200.0f, 1e-3f);
    EXPECT_NEAR(e.z, 350.0f, 1e-3f);
    EXPECT_EQ(w.Find("P/C"), child);
}

// World matrices and rotations are kept between queries: each change above a transform, or of it,
// must show at the next query, also the ones that re-hang a branch without moving it (a parent
// leaving or destroyed).
TEST_F(ObjectModel, WorldMatricesFollowEveryChangeAboveThem) {
    World& w = fx.engine().world();
    GameObject* top = w.CreateGameObject("Top");
    GameObject* other = w.CreateGameObject("Other");
    GameObject* mid = w.CreateGameObject("Mid", &top->transform());
    GameObject* leaf = w.CreateGameObject("Leaf", &mid->transform());
    other->transform().SetPosition({-4, 1, 0});
    top->transform().SetPosition({1, 2, 3});
    mid->transform().SetLocalPosition({0, 0, 2});
    leaf->transform().SetLocalPosition({0.5f, 0, 1});
    Transform& t = leaf->transform();
    const auto expected = [&] {
        glm::mat4 m(1.0f);
        for (const Transform* x = &t; x; x = x->parent()) m = x->localMatrix() * m;
        return m;
    };
    const auto expectedRotation = [&] {
        glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
        for (const Transform* x = &t; x; x = x->parent()) q = x->localRotation() * q;
        return q;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"top moves",
         [&] {
             top->transform().SetPosition({5, 0, -1});
         }},
        {"mid turns",
         [&] {
             mid->transform().SetLocalEulerAngles({0, 90, 0});
         }},
        {"mid grows",
         [&] {
             mid->transform().SetLocalScale({2, 1, 3});
         }},
        {"leaf moves",
         [&] {
             t.Translate({0, 1, 0});
         }},
        {"mid to another parent", [&] { mid->transform().SetParent(&other->transform(), false); }},
        {"other turns",
         [&] {
             other->transform().SetEulerAngles({10, 0, 30});
         }},
        {"mid to the root", [&] { mid->transform().SetParent(nullptr, false); }},
        {"mid under top again", [&] { mid->transform().SetParent(&top->transform(), false); }},
        {"mid destroyed", [&] { w.Destroy(mid); }},
    };
    for (const auto& [what, change] : changes) {
        (void)t.localToWorldMatrix();  // kept from here
        (void)t.worldToLocalMatrix();
        (void)t.rotation();
        (void)mid->transform().rotation();
        change();
        const glm::mat4 want = expected();
        const glm::mat4 got = t.localToWorldMatrix();
        const glm::mat4 inv = t.worldToLocalMatrix() * want;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << what;
                EXPECT_NEAR(inv[c][r], c == r ? 1.0f : 0.0f, 1e-4f) << what << ": the inverse";
            }
        const glm::vec3 at = t.position();
        EXPECT_NEAR(glm::length(at - glm::vec3(want[3])), 0.0f, 1e-4f) << what;
        // The same rotation either way round a quaternion's double cover.
        EXPECT_NEAR(std::fabs(glm::dot(t.rotation(), expectedRotation())), 1.0f, 1e-5f)
            << what << ": the rotation";
    }
}

// Watchers (physics) follow a transform when it or an ancestor moves; a sibling leaving or changing
// places moves nobody, so a level does not have all of its pieces followed again per pickup.
TEST_F(ObjectModel, WatchedTransformsQueueOnlyForRealChanges) {
    World& w = fx.engine().world();
    GameObject* level = w.CreateGameObject("Level");
    std::vector<GameObject*> pieces;
    for (const char* name : {"A", "B", "C", "D"}) {
        pieces.push_back(w.CreateGameObject(name, &level->transform()));
        pieces.back()->transform().Watch();
    }
    std::vector<Transform*> changed;
    auto names = [&] {
        w.TakeChanged(changed);
        std::vector<std::string> out;
        for (Transform* t : changed) out.push_back(t->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    level->transform().SetPosition({0, 0, 1});
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "D"})) << "moving the parent moves them all";
    w.Destroy(pieces[1]);
    EXPECT_EQ(names(), (std::vector<std::string>{"B"})) << "only the piece that goes";
    pieces[3]->transform().SetSiblingIndex(0);
    pieces[2]->transform().SetParent(nullptr, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"C"})) << "a new order moves nobody; a new parent moves C";
    fx.Frames(1);
    EXPECT_TRUE(names().empty());
}

TEST_F(ObjectModel, TweenOnDestroyedTargetIsDropped) {
    World& w = fx.engine().world();
    GameObject* go = w.CreateGameObject("T");
    bool completed = false;
    Tweens::Move(go->transform(), {10, 0, 0}, 0.5f)->OnComplete([&] { completed = true; });
    fx.Frames(10);
    w.Destroy(go);
    fx.Frames(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(fx.engine().tweens().ActiveCount(), 0u);
}

}  // namespace
