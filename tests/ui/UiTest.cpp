// Headless UI: layout, hit-testing, touches reaching (or not reaching) the game, widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "../support/TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClickHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// Each test gets its own engine with a headless window, one root canvas named "Canvas" and a
// screen of 720 x 1280, measured from the bottom left with y going up. Tests build rects below the
// canvas, then either ask UiSystem about layout and hits directly, or queue touches on Input and
// step frames so the systems handle them.
class Ui : public ::testing::Test {
protected:
    Ui() {
        // The component types are registered before Install and before the first AddComponent.
        // Input and UiSystem are looked up after Install, and the canvas comes last because it
        // needs a world whose systems are in place.
        RegisterRenderComponents(fx.engine().registry());
        RegisterUiComponents(fx.engine().registry());
        WindowConfig cfg;
        cfg.mode = DisplayMode::Headless;
        RenderSystem::Install(fx.engine(), cfg);
        input = Input::Current();
        ui = UiSystem::Current();
        canvas = World().CreateGameObject("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
    }
    engine::World& World() { return fx.engine().world(); }

    // A child rect with the given layout.
    RectTransform* Add(const std::string& name, GameObject* parent, glm::vec2 aMin, glm::vec2 aMax,
                       glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = World().CreateGameObject(name, &parent->transform(), true);
        // The cast is unchecked: it holds only if the new object really has a RectTransform. The
        // objects of this fixture pass true as the last argument of CreateGameObject for that
        // reason.
        auto* rt = static_cast<RectTransform*>(&go->transform());
        rt->SetAnchorMin(aMin);
        rt->SetAnchorMax(aMax);
        rt->SetPivot(pivot);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return rt;
    }
    // With both anchors at the parent's lower left corner and the pivot in the middle, the
    // anchored position is simply the centre of the box measured from that corner. Directly under
    // the canvas this equals screen pixels, so {360, 640} is the middle of the screen.
    RectTransform* Box(const std::string& name, GameObject* parent, glm::vec2 centre, glm::vec2 size) {
        return Add(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
    }
    void Frames(int n) { fx.Frames(n); }

    // Owns the world, and the raw pointers below point into what it holds. It is declared first,
    // so it is built before the constructor body fills them in.
    testing_support::EngineFixture fx;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(Ui, AnchorsPivotAndSizePlaceRectsOnScreen) {
    struct Case {
        glm::vec2 aMin, aMax, pivot, pos, size;
        glm::vec4 screen;  // expected x, y, w, h on the 720 x 1280 screen
    };
    // The screen rect starts at its lower left corner. For the top bar the width is 720 - 40 =
    // 680, so x = 360 - 340 = 20. Its top edge lies at 1280 - 30 = 1250 and it is 120 high, so y =
    // 1130.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {310, 615, 100, 50}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {610, 1210, 100, 50}},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-40, 120}, {20, 1130, 680, 120}},  // top bar, stretched
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 720, 1280}},        // fills the screen
        {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {200, 80}, {260, 100, 200, 80}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = Add("r", canvas, c.aMin, c.aMax, c.pivot, c.pos, c.size);
        ui->UpdateLayout();
        auto r = ui->ScreenRectOf(rt->gameObject());
        ASSERT_TRUE(r);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR((*r)[i], c.screen[i], 0.01f) << "case with size " << c.size.x;
        World().DestroyImmediate(&rt->gameObject());
    }
    // A nested rect follows its parent, and scale and position of the parent apply.
    RectTransform* panel = Box("Panel", canvas, {360, 640}, {400, 300});
    // The child is pinned to the panel's lower right corner. Scaled by 2 around its centre, the
    // panel reaches 400 to the right and 300 down, so that corner is at (760, 340). The child
    // doubles to 100 wide, which puts its left edge at 660.
    RectTransform* child = Add("Child", &panel->gameObject(), {1, 0}, {1, 0}, {1, 0}, {0, 0}, {50, 50});
    panel->SetLocalScale({2, 2, 1});
    ui->UpdateLayout();
    auto r = ui->ScreenRectOf(child->gameObject());
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x, 360 + 200 * 2 - 100, 0.01f);
    EXPECT_NEAR(r->y, 640 - 150 * 2, 0.01f);
    EXPECT_NEAR(r->z, 100, 0.01f);
}

// The list of canvases is remembered between looks; every kind of change to the world must show.
TEST_F(Ui, CanvasListFollowsObjectsAddedMovedDisabledAndDestroyed) {
    // Asks for the list anew at each call, so every expectation below is also a look that lets the
    // system remember the list. The next change must then undo what was remembered.
    auto names = [&] {
        std::vector<std::string> out;
        for (Canvas* c : ui->Canvases()) out.push_back(c->gameObject().name());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(), V{"Canvas"});

    GameObject* over = World().CreateGameObject("Over", nullptr, true);
    EXPECT_EQ(names(), V{"Canvas"});  // no canvas on it yet
    over->AddComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(names(), (V{"Over", "Canvas"}));
    over->GetComponent<Canvas>()->sortingOrder = 5;  // order is read at every look
    EXPECT_EQ(names(), (V{"Canvas", "Over"}));

    over->SetActive(false);
    EXPECT_EQ(names(), V{"Canvas"});
    over->SetActive(true);
    over->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(names(), V{"Canvas"});
    over->GetComponent<Canvas>()->SetEnabled(true);

    over->transform().SetParent(&canvas->transform());  // no longer a root
    EXPECT_EQ(names(), V{"Canvas"});
    over->transform().SetParent(nullptr);
    EXPECT_EQ(names(), (V{"Canvas", "Over"}));

    // Destroy is deferred, but the canvas has to leave the list at once, before the frame that
    // frees it. The frame is then run so that the old component is gone before a new one is added
    // to the same object.
    World().Destroy(over->GetComponent<Canvas>());
    EXPECT_EQ(names(), V{"Canvas"});
    Frames(1);
    over->AddComponent<Canvas>();
    // The new component starts with the default sorting order, not the 5 set on the old one. The
    // two canvases are now equal, and "Over" comes second because its root does.
    EXPECT_EQ(names(), (V{"Canvas", "Over"}));
    World().Destroy(over);
    EXPECT_EQ(names(), V{"Canvas"});
    Frames(1);  // freed: the list must not hold on to it
    EXPECT_EQ(names(), V{"Canvas"});

    // Equal sorting orders go by the roots' order, which follows sibling moves.
    GameObject* front = World().CreateGameObject("Front", nullptr, true);
    front->AddComponent<Canvas>();
    EXPECT_EQ(names(), (V{"Canvas", "Front"}));
    front->transform().SetAsFirstSibling();
    EXPECT_EQ(names(), (V{"Front", "Canvas"}));
    // A canvas made first and put on an object later (as a prefab does) shows once it is on one.
    GameObject* late = World().CreateGameObject("Late", nullptr, true);
    auto made = std::make_unique<Canvas>();
    // This look is part of the test: the list is remembered while the canvas exists but belongs to
    // no object. Attaching it afterwards must still be noticed.
    EXPECT_EQ(names(), (V{"Front", "Canvas"}));
    late->AddComponent(std::move(made));
    EXPECT_EQ(names(), (V{"Front", "Canvas", "Late"}));
}

// Layout revisits only what changed. Whatever field of a rect changes, the rects below it must end
// where a tree built from scratch with the final values puts them, also when the change was made
// while their canvas was hidden.
TEST_F(Ui, EveryRectChangeReachesTheRectsBelowIt) {
    // One kind of change. The second rect is used just by the parent case, as the new parent.
    struct Case {
        const char* what;
        std::function<void(RectTransform& panel, RectTransform& other)> change;
    };
    const Case cases[] = {
        {"anchors",
         [](RectTransform& p, RectTransform&) {
             p.SetAnchors({0, 0}, {1, 0.5f});
         }},
        {"pivot",
         [](RectTransform& p, RectTransform&) {
             p.SetPivot({0, 1});
         }},
        {"size",
         [](RectTransform& p, RectTransform&) {
             p.SetSizeDelta({300, 90});
         }},
        {"size along one axis",
         [](RectTransform& p, RectTransform&) { p.SetSizeWithCurrentAnchors(false, 40); }},
        {"anchored position",
         [](RectTransform& p, RectTransform&) {
             p.SetAnchoredPosition({40, -70});
         }},
        {"position",
         [](RectTransform& p, RectTransform&) {
             p.SetPosition({200, 300, 0});
         }},
        {"parent", [](RectTransform& p, RectTransform& o) { p.SetParent(&o, false); }},
    };
    // Builds panel, row and leaf and returns the leaf. Without a model the panel is 400 x 300
    // around (360, 640): the row then spans x 170 to 550 with its top at 780, and the leaf sits at
    // (515, 755). With a model the panel copies its five layout values. Row and leaf hang on the
    // panel's edges, so a change of its size or place shows in the leaf.
    auto tree = [&](GameObject* parent, const RectTransform* like) {
        RectTransform* panel = like ? Add("Panel", parent, like->anchorMin(), like->anchorMax(),
                                          like->pivot(), like->anchoredPosition(), like->sizeDelta())
                                    : Box("Panel", parent, {360, 640}, {400, 300});
        RectTransform* row = Add("Row", &panel->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 60});
        return Add("Leaf", &row->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 20});
    };
    for (bool hidden : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (hidden ? ", canvas hidden" : ""));
            RectTransform* other = Box("Other", canvas, {200, 200}, {120, 500});
            RectTransform* leaf = tree(canvas, nullptr);
            auto* panel = static_cast<RectTransform*>(leaf->parent()->parent());
            // The tree is laid out once before the change. Otherwise the leaf would be placed for
            // the first time afterwards, and a missed update could not show.
            ui->UpdateLayout();
            if (hidden) canvas->SetActive(false);
            c.change(*panel, *other);
            // In the hidden round this pass runs while the canvas is inactive. It must not use up
            // the note that something changed, or the leaf would stay at its old place once the
            // canvas is shown again.
            ui->UpdateLayout();
            if (hidden) canvas->SetActive(true);
            ui->UpdateLayout();

            // The reference tree goes under the panel's present parent, which is the other rect in
            // the parent case. It is built after the layout, so a panel moved with SetPosition
            // already has the matching anchored position to copy. For the size case both leaves
            // should end at (465, 650).
            RectTransform* fresh = tree(&panel->parent()->gameObject(), panel);
            ui->UpdateLayout();
            const auto got = ui->ScreenRectOf(leaf->gameObject());
            const auto want = ui->ScreenRectOf(fresh->gameObject());
            ASSERT_TRUE(got && want);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR((*got)[i], (*want)[i], 0.01f) << i;
            // The order matters: in the parent case both panels are children of the other rect.
            // Destroying that one first would take them along and leave the pointers to them
            // dangling.
            World().DestroyImmediate(&fresh->parent()->parent()->gameObject());
            World().DestroyImmediate(&panel->gameObject());
            World().DestroyImmediate(&other->gameObject());
        }
    }
}

// Position and anchored position describe the same place, and whichever was written last wins at
// the next layout. The rect is anchored at the canvas corner, so both have the same numbers here.
TEST_F(Ui, MovingByPositionAndByAnchoredPositionStayInStep) {
    RectTransform* rt = Box("Icon", canvas, {100, 100}, {50, 50});
    ui->UpdateLayout();
    EXPECT_NEAR(rt->position().x, 100, 0.01f);
    // A move through the transform (a tween, a coin flying) becomes the anchored position.
    rt->SetPosition({300, 400, 0});
    ui->UpdateLayout();
    EXPECT_NEAR(rt->anchoredPosition().x, 300, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition().y, 400, 0.01f);
    // And a new anchored position moves the transform.
    rt->SetAnchoredPosition({50, 60});
    ui->UpdateLayout();
    EXPECT_NEAR(rt->position().x, 50, 0.01f);
    EXPECT_NEAR(rt->position().y, 60, 0.01f);
    // An object placed by position before its first layout keeps its place.
    GameObject* go = World().CreateGameObject("Fly", &canvas->transform(), true);
    // Nothing has been laid out for this object yet, and its anchored position was never set. The
    // first layout must take over the given position instead of overwriting it with one worked out
    // from the default values.
    go->transform().SetPosition({500, 700, 0});
    ui->UpdateLayout();
    EXPECT_NEAR(go->transform().position().x, 500, 0.01f);
    EXPECT_NEAR(go->transform().position().y, 700, 0.01f);
}

TEST_F(Ui, RaycastPicksTheTopmostTargetInSiblingOrder) {
    // The back panel covers x 160 to 560 and y 440 to 840, the front one x 310 to 410 and y 590 to
    // 690. The label and the ghost are drawn later and lie over both tested points, so a hit on a
    // panel proves that they were passed through. (40, 40) is outside all of them.
    RectTransform* back = Box("Back", canvas, {360, 640}, {400, 400});
    back->gameObject().AddComponent<Image>();
    RectTransform* front = Box("Front", canvas, {360, 640}, {100, 100});
    front->gameObject().AddComponent<Image>();
    RectTransform* label = Box("Label", &front->gameObject(), {0, 0}, {300, 300});
    label->gameObject().AddComponent<Text>()->SetText("labels let touches through");
    RectTransform* ghost = Box("Ghost", canvas, {360, 640}, {600, 600});
    ghost->gameObject().AddComponent<Image>()->raycastTarget = false;

    EXPECT_EQ(ui->Raycast({360, 640}), &front->gameObject());
    EXPECT_EQ(ui->Raycast({200, 500}), &back->gameObject());
    EXPECT_EQ(ui->Raycast({40, 40}), nullptr);
    // Moving the back panel last puts it on top.
    back->SetAsLastSibling();
    EXPECT_EQ(ui->Raycast({360, 640}), &back->gameObject());
    // Inactive objects catch nothing.
    back->gameObject().SetActive(false);
    EXPECT_EQ(ui->Raycast({360, 640}), &front->gameObject());
    // A higher canvas is above the first whatever the order of roots.
    GameObject* top = World().CreateGameObject("Overlay", nullptr, true);
    top->AddComponent<Canvas>()->sortingOrder = 10;
    Box("Blocker", top, {360, 640}, {50, 50})->gameObject().AddComponent<Image>();
    // Makes the first canvas the last root, which would win if root order decided. The overlay's
    // sorting order of 10 must count for more.
    canvas->transform().SetAsLastSibling();
    EXPECT_EQ(ui->Raycast({360, 640})->name(), "Blocker");
}

// Input keeps two views of the fingers: allTouches has both, while the static touch calls that the
// game uses leave out fingers that went down on the UI.
TEST_F(Ui, TouchesOnTheUiDoNotReachTheGame) {
    Box("Panel", canvas, {360, 1000}, {720, 200})->gameObject().AddComponent<Image>();
    input->InjectDown(0, {360, 1000});  // on the panel
    // The panel spans y 900 to 1100, so this finger at y 300 misses it. The canvas itself has no
    // image and does not catch it either.
    input->InjectDown(1, {360, 300});   // on the 3D view
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(input->allTouches().size(), 2u);
    // The panel's finger stays the UI's even when it slides off the panel.
    input->InjectMove(0, {360, 300});
    input->InjectMove(1, {380, 300});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 20.0f);
    input->InjectUp(0, {360, 300});
    input->InjectUp(1, {380, 300});
    Frames(1);
    // The game still sees the lifted finger for one frame, with the phase Ended, and it is gone in
    // the frame after.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(Ui, TouchPhasesAreNotLostWhenDownAndUpComeTogether) {
    input->InjectDown(3, {100, 100});
    // Both events are queued before a frame runs. They are spread over two frames, so code that
    // polls once per frame sees Began and then Ended instead of missing a quick tap.
    input->InjectUp(3, {100, 100});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    // A held finger that does not move is stationary.
    input->InjectDown(0, {10, 10});
    // The first of these frames reports Began; the second, with no move in between, reports
    // Stationary.
    Frames(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    input->InjectCancel(0);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

// A component with a countable handler, so a test can tell how often a click reached a method by
// its registered name.
struct Clicker : Component {
    int clicks = 0;
    void OnClicked() { ++clicks; }
};

TEST_F(Ui, ButtonsClickByNamedHandlerAndRespectInteractableAndCover) {
    fx.engine().registry().Register<Clicker>("Clicker");
    // Ties the text used in onClick to a member function. The component type and the handler name
    // are two separate registrations, and the button refers to the method by the name alone.
    ClickHandlers::Register("Clicker.OnClicked", &Clicker::OnClicked);
    // The handler's component sits on the canvas, two levels above the button, so the named call
    // has to find it away from the button's own object.
    auto* clicker = canvas->AddComponent<Clicker>();
    RectTransform* panel = Box("Panel", canvas, {360, 640}, {500, 500});
    RectTransform* btn = Box("Btn", &panel->gameObject(), {250, 250}, {200, 80});
    btn->gameObject().AddComponent<Image>();
    auto* button = btn->gameObject().AddComponent<Button>();
    button->onClick = {"Clicker.OnClicked"};
    int listened = 0;
    button->AddListener([&] { ++listened; });

    // PressButton plays a full tap on the object at this path. The press arrives in the first
    // frame and the release in the second, and the click belongs to the release, which is why the
    // counter is still 0 after one frame.
    ASSERT_TRUE(input->PressButton("Canvas/Panel/Btn"));
    Frames(1);
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(clicker->clicks, 0);
    Frames(1);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(clicker->clicks, 1);
    EXPECT_EQ(listened, 1);

    button->interactable = false;
    // A button that is not interactable can still be pressed by path, so the call succeeds. It is
    // the button that then ignores the tap.
    ASSERT_TRUE(input->PressButton("Canvas/Panel/Btn"));
    Frames(2);
    EXPECT_EQ(clicker->clicks, 1);
    button->interactable = true;

    // Released away from the button: no click.
    input->InjectDown(0, {360, 640});
    Frames(1);
    input->InjectMove(0, {50, 50});
    // The finger goes up at (50, 50), far outside the button's x 260 to 460 and y 600 to 680. A
    // click needs the release on the button as well as the press.
    input->InjectUp(0, {50, 50});
    Frames(2);
    EXPECT_EQ(clicker->clicks, 1);

    // A dialog's overlay on top: the button cannot be pressed, and a tap on it does nothing.
    Box("OverLay", canvas, {360, 640}, {720, 1280})->gameObject().AddComponent<Image>();
    LogCapture cap;
    EXPECT_FALSE(input->PressButton("Canvas/Panel/Btn"));
    EXPECT_EQ(cap.Count("covered"), 1);
    input->InjectDown(0, {360, 640});
    input->InjectUp(0, {360, 640});
    // One frame for the press, one for the release and one for the finger to go. The overlay takes
    // the tap, so neither the button nor the game gets it.
    Frames(3);
    EXPECT_EQ(clicker->clicks, 1);
    EXPECT_EQ(Input::touchCount(), 0);

    // Unknown handler names are logged, not fatal.
    button->onClick = {"Nobody.Home"};
    button->Click();
    EXPECT_EQ(cap.Count("no click handler named \"Nobody.Home\""), 1);
}

// The button and the scroll view around it both have an interest in the same finger. The button
// holds the press until the finger has moved past the drag threshold; from then on the view has it
// and the press is dropped without a click.
TEST_F(Ui, ScrollViewDragsReportBeginAndEndAndCancelTheButtonPress) {
    RectTransform* view = Box("Scroll", canvas, {360, 640}, {600, 300});
    view->gameObject().AddComponent<Image>();
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    // Anchored along the view's left edge and stretched to its height of 300. At 1800 wide in a
    // view of 600, 1200 stay hidden, and the normalized position is the share of these that has
    // been scrolled past.
    RectTransform* content =
        Add("Content", &view->gameObject(), {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {1800, 0});
    scroll->content = content;
    // Without inertia the content stops where the finger leaves it, so the positions below are
    // exact.
    scroll->inertia = false;
    RectTransform* cell = Box("Cell", &content->gameObject(), {300, 150}, {200, 200});
    cell->gameObject().AddComponent<Image>();
    auto* button = cell->gameObject().AddComponent<Button>();
    int clicks = 0, begins = 0, ends = 0;
    button->AddListener([&] { ++clicks; });
    scroll->onBeginDrag.push_back([&](const PointerEvent&) { ++begins; });
    scroll->onEndDrag.push_back([&](const PointerEvent&) { ++ends; });
    ui->UpdateLayout();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-4f);

    // Drag left by 600 px from the cell: content moves, no click.
    input->InjectDown(0, {360, 640});
    Frames(1);
    EXPECT_TRUE(button->pressed());
    for (int i = 1; i <= 6; ++i) {
        // Goes on past the view's left edge at x 60 and even off the screen, to -240. The drag
        // must keep following a finger that began inside the view.
        input->InjectMove(0, {360.0f - 100.0f * static_cast<float>(i), 640});
        Frames(1);
    }
    EXPECT_EQ(begins, 1);
    EXPECT_FALSE(button->pressed());
    // The whole way of the finger counts, including the part before the drag was recognised: six
    // steps of 100 give exactly -600.
    EXPECT_NEAR(content->anchoredPosition().x, -600, 0.01f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4f);  // 600 of 1200 hidden
    input->InjectUp(0, {-240, 640});
    Frames(2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clicks, 0);

    // Clamped at the right end; setting the position directly works too.
    input->InjectDown(0, {600, 640});
    Frames(1);
    // A way of 2000 from -600 would put the content at -2600. It stops at -1200, where its right
    // end meets the view's.
    input->InjectMove(0, {-1400, 640});
    Frames(1);
    input->InjectUp(0, {-1400, 640});
    Frames(2);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-4f);
    scroll->SetHorizontalNormalizedPosition(0.25f);
    EXPECT_NEAR(content->anchoredPosition().x, -300, 0.01f);
    // A short tap on the cell is still a click (below the drag threshold).
    ui->UpdateLayout();
    // At -300 the cell's centre has come to x = 60 - 300 + 300 = 60, right on the view's left
    // edge. The layout has to run first, or this would still be the place from before the jump.
    const auto c = ui->ScreenCenterOf(cell->gameObject());
    ASSERT_TRUE(c);
    input->InjectDown(0, *c);
    Frames(1);
    input->InjectMove(0, *c + glm::vec2(4, 0));
    input->InjectUp(0, *c + glm::vec2(4, 0));
    Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(begins, 2);
}

TEST_F(Ui, ScrollViewClipsTouchesToItsViewport) {
    RectTransform* view = Box("Scroll", canvas, {360, 640}, {200, 200});
    // The view has no image and its content field is not set. Clipping therefore comes from the
    // ScrollRect's own rect, x 260 to 460, and applies to what lies below it in the tree.
    view->gameObject().AddComponent<ScrollRect>();
    RectTransform* content = Box("Content", &view->gameObject(), {100, 100}, {1000, 200});
    content->gameObject().AddComponent<Image>();
    // Raycast is called without UpdateLayout before it, so it has to work with the rects as they
    // are now.
    EXPECT_EQ(ui->Raycast({360, 640}), &content->gameObject());
    EXPECT_EQ(ui->Raycast({600, 640}), nullptr);  // content there, but outside the viewport
}

TEST_F(Ui, FilledImagesDrawTheirFillAmount) {
    RectTransform* bar = Box("Bar", canvas, {360, 640}, {400, 40});
    auto* img = bar->gameObject().AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = FillMethod::Horizontal;
    // The bar spans x 160 to 560. Origin 0 fills from the left and origin 1 from the right: a
    // quarter is 100 px, hence 460 to 560. Amounts outside 0..1 are clamped, so 1.7 draws the full
    // bar and -1 draws nothing.
    struct Case {
        float amount;
        int origin;
        float x0, x1;
    };
    for (const Case& c : {Case{0.5f, 0, 160, 360}, Case{0.25f, 1, 460, 560}, Case{1.0f, 0, 160, 560},
                          Case{1.7f, 0, 160, 560}, Case{-1.0f, 0, 0, 0}}) {
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        SpriteBatch batch;
        ui->Populate(batch, 1.0f);
        // An x1 of 0 marks the case in which not even an empty quad may be emitted.
        if (c.x1 == 0) {
            EXPECT_TRUE(batch.vertices().empty());
            continue;
        }
        float lo = 1e9f, hi = -1e9f;
        for (const UiVertex& v : batch.vertices()) {
            lo = std::min(lo, v.pos.x);
            hi = std::max(hi, v.pos.x);
        }
        EXPECT_NEAR(lo, c.x0, 0.01f) << c.amount;
        EXPECT_NEAR(hi, c.x1, 0.01f) << c.amount;
    }
    // Radial: the sweep is measured in the rect's own 0..1 space, so at each eighth of a turn
    // the covered area is exactly the fill amount, whatever the rect's aspect.
    img->fillMethod = FillMethod::Radial360;
    // These amounts end on a corner or on the middle of a side. An eighth is the triangle from the
    // centre to a side's middle and the next corner, 0.5 * 0.5 / 2 = 0.125 of the unit square.
    // Between such points the area does not grow evenly with the angle.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.875f}) {
        img->SetFillAmount(amount);
        SpriteBatch batch;
        ui->Populate(batch, 1.0f);
        float area = 0;
        const auto& v = batch.vertices();
        // The vertices are a plain triangle list. Half the cross product of two edges is a
        // triangle's area, and the absolute value makes the winding irrelevant.
        for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
            const glm::vec2 a = v[i + 1].pos - v[i].pos, b = v[i + 2].pos - v[i].pos;
            area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
        }
        EXPECT_NEAR(area / (400.0f * 40.0f), amount, 0.01f);
    }
}

TEST_F(Ui, TogglesFlipAndShowTheirCheckmark) {
    RectTransform* t = Box("Sound", canvas, {100, 100}, {80, 80});
    t->gameObject().AddComponent<Image>();
    auto* toggle = t->gameObject().AddComponent<Toggle>();
    RectTransform* mark = Box("Check", &t->gameObject(), {40, 40}, {40, 40});
    toggle->checkmark = &mark->gameObject();
    std::vector<bool> heard;
    toggle->AddListener([&](bool on) { heard.push_back(on); });
    Frames(1);
    // PressButton works on a toggle as well. The toggle starts on, so this tap turns it off and
    // hides the mark.
    ASSERT_TRUE(input->PressButton("Canvas/Sound"));
    Frames(2);
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(mark->gameObject().activeSelf());
    // The second argument keeps the listeners quiet. The mark still follows the new state, while
    // the list of heard values keeps its single entry from the tap.
    toggle->SetIsOn(true, false);
    EXPECT_TRUE(mark->gameObject().activeSelf());
    EXPECT_EQ(heard, std::vector<bool>{false});
}

TEST_F(Ui, PrefabsBuildWidgetsWithTheirFields) {
    auto doc = std::make_shared<const nlohmann::ordered_json>(nlohmann::ordered_json::parse(R"({
        "name": "Hud", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 200]},
        "components": [{"type": "Image", "color": [0.2, 0.4, 0.9, 1]}],
        "children": [
          {"name": "Level", "rect": {"sizeDelta": [300, 60]},
           "components": [{"type": "Text", "text": "第 3 级", "fontSize": 40, "alignment": 4,
                           "outlineWidth": 2, "color": "#FFFFFF"}]},
          {"name": "Progress", "rect": {"sizeDelta": [400, 20], "anchoredPosition": [0, -60]},
           "components": [{"type": "Image", "imageType": 3, "fillAmount": 0.3}]},
          {"name": "Go", "rect": {"sizeDelta": [200, 80], "anchoredPosition": [0, 60]},
           "components": [{"type": "Image"}, {"type": "Button", "onClick": ["Hud.OnGo"], "interactable": false}]}
        ]})"));
    // The numbers in the document stand for enum values: alignment 4 becomes MiddleCenter and
    // imageType 3 becomes Filled, as checked below.
    GameObject* hud = Prefab::InstantiateJson(doc, "hud test", &canvas->transform());
    ASSERT_NE(hud, nullptr);
    auto* text = hud->transform().Find("Level")->gameObject().GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "第 3 级");
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    auto* fill = hud->transform().Find("Progress")->gameObject().GetComponent<Image>();
    EXPECT_EQ(fill->type, Image::Type::Filled);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f);
    auto* go = hud->transform().Find("Go")->gameObject().GetComponent<Button>();
    EXPECT_FALSE(go->interactable);
    // The handler name is stored as text. No such handler is registered here, and building the
    // widget does not depend on one.
    EXPECT_EQ(go->onClick, std::vector<std::string>{"Hud.OnGo"});
    ui->UpdateLayout();
    auto r = ui->ScreenRectOf(*hud);
    ASSERT_TRUE(r);
    // The root hangs from the top edge and is 200 high, so it starts at 1280 - 200 = 1080. Its
    // width delta of 0 between stretched anchors gives the full 720.
    EXPECT_NEAR(r->y, 1080, 0.01f);
    EXPECT_NEAR(r->z, 720, 0.01f);
    SpriteBatch batch;
    ui->Populate(batch, 1.0f);
    EXPECT_GT(batch.triangles(), 6u * 9u);  // the label's glyphs with their outline copies
}

TEST_F(Ui, AnimatorPlaysClipsFromItsTemplateAndTriggers) {
    testing_support::TempDir dir;
    fx.engine().resources().SetRoot(dir.str());
    {
        // The stream lives in its own block, so the file is flushed and closed before the animator
        // reads it.
        std::ofstream f(dir.path() / "Chest.json");
        f << R"({"clips": {
            "Open": {"length": 1.0, "tracks": [
                {"path": "Lid", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, -40]]]},
                {"path": "", "property": "alpha", "keys": [[0, 0], [1, 1]]},
                {"path": "Lid", "property": "bogus", "keys": [[0, 1]]}]},
            "Pulse": {"length": 0.4, "loop": true, "tracks": [
                {"path": "", "property": "scale", "keys": [[0, [1, 1]], [0.2, [1.2, 1.2]], [0.4, [1, 1]]]}]}},
            "triggers": {"Anim": "Pulse"}})";
    }
    RectTransform* chest = Box("Chest", canvas, {360, 640}, {200, 200});
    auto* img = chest->gameObject().AddComponent<Image>();
    RectTransform* lid = Box("Lid", &chest->gameObject(), {0, 0}, {200, 50});
    // Capturing starts before Play, because the complaint about the bogus track is expected by the
    // time Play returns. That track is skipped and the rest of the clip still runs.
    LogCapture cap;
    auto* anim = chest->gameObject().AddComponent<Animator>();
    anim->templatePath = "Chest";
    std::vector<std::string> finished;
    anim->onFinished.push_back([&](const std::string& c) { finished.push_back(c); });
    ASSERT_TRUE(anim->Play("Open"));
    EXPECT_EQ(cap.Count("unknown property \"bogus\""), 1);
    fx.Frames(15, 1.0f / 60.0f);  // 0.25 s
    // At 0.25 s the lid is halfway to its key at 0.5 s, so it is at -20 degrees. Angles may come
    // back as -20 or as 340; adding 360 and taking the remainder makes both 340.
    EXPECT_NEAR(std::fmod(lid->localEulerAngles().z + 360.0f, 360.0f), 340.0f, 0.5f);
    EXPECT_NEAR(img->color.a, 0.25f, 0.02f);
    // Brings the clip to 1.25 s, past its length of 1. It stops, reports its end once and leaves
    // the last key's values in place.
    fx.Frames(60, 1.0f / 60.0f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(finished, std::vector<std::string>{"Open"});
    EXPECT_NEAR(img->color.a, 1.0f, 1e-4f);

    // The template maps the trigger "Anim" to the clip "Pulse", so the current clip has the clip's
    // name and not the trigger's.
    anim->SetTrigger("Anim");
    EXPECT_EQ(anim->currentClip(), "Pulse");
    fx.Frames(12, 1.0f / 60.0f);  // 0.2 s: the peak
    EXPECT_NEAR(chest->localScale().x, 1.2f, 0.02f);
    // Now at 0.6 s of a clip 0.4 s long, so it is in its second pass. A looping clip does not end
    // by itself.
    fx.Frames(24, 1.0f / 60.0f);  // loops
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_EQ(cap.Count("no clip \"Missing\""), 1);
}

}  // namespace
