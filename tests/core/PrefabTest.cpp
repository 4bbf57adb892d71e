/*
 * Builds prefabs from JSON text held in the tests, through a real engine fixture, and checks both
 * the object tree that results and the log lines a refusal leaves. The fixture registers the
 * Fields component before a test body runs, because a component's "type" string is looked up in
 * the engine's registry. Success cases read values back from the live objects. Failure cases
 * compare the world's object count before and after and count captured log lines, so a refusal
 * must be clean as well as reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../support/TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {

// Carries one member for each kind of value under test, from plain numbers to references and
// lists. The keys in BindFields are the JSON keys the tests write and the names that appear in
// error places such as "(Fields)/speed". A member whose key is absent keeps its initialiser.
class Fields : public Component {
public:
    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string text;
    glm::vec3 offset{0};
    Color tint{1};
    std::vector<int> steps;
    Ref<GameObject> target;
    Ref<Fields> peer;
    std::vector<Ref<GameObject>> list;
    bool awokeWithRefs = false;
    void BindFields(FieldBinder& b) override {
        b.Field("speed", speed);
        b.Field("count", count);
        b.Field("flag", flag);
        b.Field("text", text);
        b.Field("offset", offset);
        b.Field("tint", tint);
        b.Field("steps", steps);
        b.Field("target", target);
        b.Field("peer", peer);
        b.Field("list", list);
    }
    void Awake() override { awokeWithRefs = static_cast<bool>(target) || !peer; }
};

class Prefabs : public ::testing::Test {
protected:
    // Registration has to come before Build, since a component type the registry does not know
    // makes the whole prefab fail, as the "Nope" case below shows.
    void SetUp() override { fx.engine().registry().Register<Fields>("Fields"); }
    // The text must be well-formed JSON, because Json::parse throws otherwise; the failure cases
    // are therefore wrong in content, not in syntax. The name passed second is the one that the
    // log checks look for after "prefab ".
    GameObject* Build(const char* text) {
        return Prefab::InstantiateJson(std::make_shared<const Json>(Json::parse(text)), "test.json");
    }
    testing_support::EngineFixture fx;
};

TEST_F(Prefabs, BindsEveryFieldKindAndReferencesInsideThePrefab) {
    GameObject* root =
        Build(R"({"name":"Root","tag":"Wall","transform":{"position":[1,2,3],"rotation":[0,90,0]},
      "components":[{"type":"Fields","speed":2.5,"count":7,"flag":true,"text":"hi","offset":[1,0,-1],
                     "tint":"#FF800080","steps":[1,2,3],"target":"Body/Head","peer":"Body","list":["","Body"]}],
      "children":[{"name":"Body","components":[{"type":"Fields"}],"children":[{"name":"Head"}]}]})");
    // A fatal check, because the lines below dereference root.
    ASSERT_NE(root, nullptr);
    auto* f = root->GetComponent<Fields>();
    EXPECT_EQ(root->tag(), "Wall");
    EXPECT_FLOAT_EQ(f->speed, 2.5f);
    EXPECT_EQ(f->count, 7);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->text, "hi");
    EXPECT_EQ(f->offset, glm::vec3(1, 0, -1));
    // The green channel is the second byte of the colour, 0x80, so 128 / 255 or about 0.502.
    EXPECT_NEAR(f->tint.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(f->steps, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(f->target);
    // "Body/Head" is a path of object names below the root, one per level.
    EXPECT_EQ(f->target->name(), "Head");
    ASSERT_TRUE(f->peer);
    // The same kind of path can fill a component reference: "Body" finds the object, and the
    // reference holds the Fields component on it.
    EXPECT_EQ(&f->peer->gameObject(), &root->transform().GetChild(0)->gameObject());
    ASSERT_EQ(f->list.size(), 2u);
    EXPECT_EQ(f->list[0].get(), root);
    EXPECT_TRUE(f->awokeWithRefs) << "references are set before Awake";
    EXPECT_NEAR(root->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(Prefabs, MalformedInputNamesThePlaceAndCreatesNothing) {
    // One faulty document and the fragment its error must contain. The range cases are valid JSON
    // numbers that the bound member cannot hold: 1.7e20 and -3e9 lie outside a 32-bit int, and
    // 1e300 is far above the largest float, about 3.4e38.
    struct Case {
        const char* json;
        const char* where;
    } cases[] = {
        {R"({"name":"R","components":[{"type":"Nope"}]})", "/components/0: unknown component type \"Nope\""},
        {R"({"name":"R","components":[{"type":"Fields","speed":"fast"}]})",
         "/components/0(Fields)/speed: number expected"},
        {R"({"name":"R","children":[{"name":"C","components":[{"type":"Fields","target":"Missing"}]}]})",
         "no object at path \"Missing\""},
        {R"({"name":"R","transform":{"position":[1,2]}})", "/transform/position: 3 numbers expected"},
        {R"({"name":"R","children":[5]})", "/children/0: object expected"},
        {R"({"name":"R","components":[{"type":"Fields","count":1.7e20}]})",
         "/components/0(Fields)/count: integer out of range"},
        {R"({"name":"R","components":[{"type":"Fields","speed":1e300}]})",
         "/components/0(Fields)/speed: number out of range"},
        {R"({"name":"R","layer":-3e9})", "/layer: integer out of range"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the counts below start from zero.
        LogCapture log;
        // A null result alone would not show whether objects made before the fault was found have
        // been removed again, so the count is compared too.
        const std::size_t before = fx.engine().world().ObjectCount();
        EXPECT_EQ(Build(c.json), nullptr) << c.json;
        EXPECT_EQ(fx.engine().world().ObjectCount(), before) << "nothing left behind: " << c.json;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.json;
        EXPECT_EQ(log.Count("prefab test.json: "), 1) << "error names the file";
        EXPECT_EQ(log.Count(c.where), 1) << "error names the place: " << c.json;
    }
}

// The builder recurses once per level: a tree deeper than its bound is refused, not followed.
TEST_F(Prefabs, TooDeepATreeIsRefusedWithItsPlace) {
    // 49 is the first depth past the bound of 48; 20,000 shows that a far deeper tree is turned
    // away in the same manner.
    for (const int depth : {20'000, 49}) {
        SCOPED_TRACE(depth);
        Json node = {{"name", "Leaf"}};
        // Grows the tree from the leaf upwards. The leaf is level one and each pass wraps it in
        // one more parent, so depth 49 takes 48 passes.
        for (int i = 1; i < depth; ++i) {
            Json parent = {{"name", "N"}, {"children", Json::array()}};
            // Moved, not copied: a copy would duplicate the whole subtree on each pass, which is
            // quadratic work and recursion as deep as the tree.
            parent["children"].push_back(std::move(node));
            node = std::move(parent);
        }
        LogCapture log;
        const std::size_t before = fx.engine().world().ObjectCount();
        EXPECT_EQ(Prefab::InstantiateJson(std::make_shared<const Json>(std::move(node)), "deep.json"),
                  nullptr);
        EXPECT_EQ(fx.engine().world().ObjectCount(), before);
        EXPECT_EQ(log.Count("objects nest deeper than 48 levels"), 1);
    }
    Json node = {{"name", "Leaf"}};
    // 47 passes around the leaf give exactly 48 levels, the deepest tree still accepted.
    for (int i = 1; i < 48; ++i) {
        Json parent = {{"name", "N"}, {"children", Json::array()}};
        parent["children"].push_back(std::move(node));
        node = std::move(parent);
    }
    EXPECT_NE(Prefab::InstantiateJson(std::make_shared<const Json>(std::move(node)), "deep.json"), nullptr);
}

TEST_F(Prefabs, MissingResourcesAndScenesAreErrorsNotCrashes) {
    // A resource folder with a loadable prefab just outside it, which no path may reach.
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "res" / "Scenes");
    std::ofstream(dir.path() / "outside.json") << R"({"name":"Outside"})";
    // From here resource paths resolve below "res", which leaves outside.json one folder above the
    // root.
    fx.engine().resources().SetRoot((dir.path() / "res").string());
    // Each failure is one lookup error and one error of the operation, both naming what was asked for.
    struct Case {
        const char* asked;
        // Returns true when the load succeeded, which lets prefabs and scenes share one loop
        // although their calls return different things.
        std::function<bool()> loads;
        const char* failed;
    };
    const Case cases[] = {
        {"Prefabs/DoesNotExist", [] { return Prefab::Instantiate("Prefabs/DoesNotExist") != nullptr; },
         "Instantiate: no prefab Prefabs/DoesNotExist"},
        {"NoSuchScene", [&] { return fx.engine().scenes().LoadScene("NoSuchScene"); },
         "LoadScene: scene 'NoSuchScene' cannot be loaded"},
        {"../outside", [] { return Prefab::Instantiate("../outside") != nullptr; },
         "Instantiate: no prefab ../outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        LogCapture log;
        EXPECT_FALSE(c.loads());
        // Two errors in total, and the next two checks account for one each, so no third message
        // can slip in.
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
        EXPECT_EQ(log.Count("resource not found: "), 1);
        EXPECT_EQ(log.Count(c.failed), 1);
    }
    // The outside file exists and is a valid prefab, so finding no such object shows that the path
    // was refused, not that the content was bad.
    EXPECT_EQ(fx.engine().world().Find("Outside"), nullptr);
}

TEST_F(Prefabs, CloneRebuildsFromTheTemplateNode) {
    GameObject* root =
        Build(R"({"name":"Cell","components":[{"type":"Fields","count":3}],"children":[{"name":"Icon"}]})");
    ASSERT_NE(root, nullptr);
    // Changed after the build and absent from the JSON, so the inactive copy checked at the end
    // must have taken this state from the live object, while count 3 and the Icon child are also
    // written in the template.
    root->SetActive(false);
    GameObject* copy = Prefab::Clone(*root, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Fields>()->count, 3);
    EXPECT_NE(copy->transform().Find("Icon"), nullptr);
    EXPECT_FALSE(copy->activeSelf());
}

}  // namespace
