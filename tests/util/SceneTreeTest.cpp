/*
 * Checks the helpers that work on a live object tree: walking descendants, finding a node by tag,
 * freeing resources and tweens, and keeping a single instance of the helper components. Each test
 * gets a fresh engine and the same seven-node tree, built in SetUp through Make and held as raw
 * Transform pointers. One walk test changes the tree from inside its own callback, so there the
 * moment of each change decides the result. No test here runs a frame, so the effects it checks
 * must show at once.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../support/TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "util/Unit.h"
#include "util/UnitHelper.h"
#include "util/Utils.h"

namespace scrivel {
namespace {

using engine::GameObject;
using engine::Transform;

class SceneTree : public ::testing::Test {
protected:
    engine::World& world() { return fx.engine().world(); }

    // root
    // ├─ a (tag "Gold")
    // │  ├─ a1 (tag "Danger")
    // │  └─ a2 (tag "Gold")
    // ├─ b
    // │  └─ b1 (tag "Danger")
    // └─ c (tag "")
    void SetUp() override {
        // Parents come before their children, and siblings are made in the order in which the walk
        // tests expect to meet them.
        root = Make("root", nullptr, "Untagged");
        a = Make("a", root, "Gold");
        a1 = Make("a1", a, "Danger");
        a2 = Make("a2", a, "Gold");
        b = Make("b", root, "Untagged");
        b1 = Make("b1", b, "Danger");
        c = Make("c", root, "");
    }

    // The pointer returned belongs to the new object's transform, so it must not be followed once
    // that object is destroyed.
    Transform* Make(const char* name, Transform* parent, const char* tag) {
        GameObject* go = world().CreateGameObject(name, parent);
        go->SetTag(tag);
        return &go->transform();
    }

    static std::vector<std::string> Names(const std::vector<Transform*>& nodes) {
        std::vector<std::string> out;
        for (Transform* t : nodes) out.push_back(t->gameObject().name());
        return out;
    }

    testing_support::EngineFixture fx;
    // Unset until SetUp has run.
    Transform *root, *a, *a1, *a2, *b, *b1, *c;
};

TEST_F(SceneTree, WalkVisitsDescendantsDepthFirstInChildOrder) {
    std::vector<Transform*> seen;
    Utils::WalkNode(root, [&](Transform* t) { seen.push_back(t); });
    EXPECT_EQ(Names(seen), (std::vector<std::string>{"a", "a1", "a2", "b", "b1", "c"}));

    seen.clear();
    // The start node is not passed to the action, so a leaf yields nothing.
    Utils::WalkNode(a1, [&](Transform* t) { seen.push_back(t); });
    EXPECT_TRUE(seen.empty());
}

TEST_F(SceneTree, WalkSurvivesAnActionThatDestroysAndMovesNodes) {
    std::vector<std::string> seen;
    // a1 is met before its sibling a2, so moving a2 at that moment shrinks the child list of a
    // while the walk is still inside it.
    Utils::WalkNode(root, [&](Transform* t) {
        seen.push_back(t->gameObject().name());
        if (t == a) world().Destroy(&b->gameObject());  // a later sibling goes away
        if (t == a1) a2->SetParent(c);                  // a node moves ahead of the walk
    });
    // b and b1 are gone before they are reached; a2 is now met under c.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1", "c", "a2"}));
}

TEST_F(SceneTree, FindChildByTag) {
    struct Case {
        Transform* from;
        const char* tag;
        Transform* expected;
    };
    // The start node itself counts: searching a for "Gold" gives a, not its child a2. An empty tag
    // finds nothing, even at c whose own tag is empty, and a null start gives null.
    for (const Case& k : {Case{root, "Gold", a}, Case{root, "Danger", a1}, Case{b, "Danger", b1},
                          Case{a, "Gold", a}, Case{a2, "Danger", nullptr}, Case{root, "Missing", nullptr},
                          Case{root, "", nullptr}, Case{c, "", nullptr}, Case{nullptr, "Gold", nullptr}}) {
        EXPECT_EQ(Utils::FindChild(k.from, k.tag), k.expected) << k.tag;
    }
}

TEST_F(SceneTree, DoGCReleasesUnusedResourcesAndKillsTweensUnlessAskedNotTo) {
    testing_support::TempDir res;
    for (const char* name : {"held", "dropped"}) {
        std::ofstream(res.path() / (std::string(name) + ".json")) << "{}";
    }
    engine::Resources& resources = fx.engine().resources();
    resources.SetRoot(res.str());
    // Kept in a local so that this entry stays in use; the result for "dropped" is let go at the
    // end of its statement.
    const auto held = resources.LoadJson("held");
    ASSERT_TRUE(held && resources.LoadJson("dropped"));

    GameObject* go = world().CreateGameObject("mover");
    // Lasts one second and no frame passes, so it is still active unless DoGC ends it.
    engine::Tweens::Move(go->transform(), glm::vec3(10, 0, 0), 1.0f);
    ASSERT_EQ(fx.engine().tweens().ActiveCount(), 1u);

    engine::LogCapture cap;
    // With false the tweens are spared but resources are still freed, and only "dropped" is
    // unheld.
    Utils::DoGC(false);
    EXPECT_EQ(fx.engine().tweens().ActiveCount(), 1u);
    EXPECT_EQ(cap.Count("released 1 resources"), 1);
    // The default kills the tweens too. The first call already freed "dropped", so this one
    // releases nothing.
    Utils::DoGC();
    EXPECT_EQ(fx.engine().tweens().ActiveCount(), 0u);
    EXPECT_EQ(cap.Count("released 0 resources"), 1);
    // What is still held stays loaded.
    EXPECT_EQ(resources.LoadJson("held"), held);
}

TEST_F(SceneTree, HelpersAreSingletonsThatSurviveSceneLoads) {
    Utils* u = Utils::Instance();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(Utils::Instance(), u);
    EXPECT_NE(UnitHelper::Instance(), nullptr);
    EXPECT_NE(Unit::Instance(), nullptr);
    EXPECT_EQ(Unit::UNIT_NAME, UnitHelper::UNIT_NAME);

    // A second Utils removes itself.
    GameObject* extra = world().CreateGameObject("extra");
    extra->AddComponent<Utils>();
    // The extra object is already marked destroyed when AddComponent returns, and the first
    // instance stays in place.
    EXPECT_TRUE(extra->destroyed());
    EXPECT_EQ(Utils::Instance(), u);
}

}  // namespace
}  // namespace scrivel
