// The start control on the real game scene, through the input and the UI as a finger uses them:
// the control claims a touch pressed on it, yet a sideways drag from there starts the run while
// the finger is still down (the hint shows exactly that), and a tap on it starts the run too.
#include <gtest/gtest.h>

#include "../support/TestSupport.h"
#include "app/GameApp.h"
#include "app/GamePrepare.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "run/ScrivelGameView.h"

namespace {

using scrivel::GameStep;
using scrivel::ScrivelGameView;

engine::Settings Quiet() {
    engine::Settings s;
    s.Set("audio.backend", "null");
    s.Set("headless", true);
    return s;
}

TEST(StartControl, DragFromTheControlStartsTheRunWithTheFingerDownAndATapStillStarts) {
    struct Case {
        const char* what;
        float moveBy;  // sideways, before the finger lifts; 0: a tap
        bool startedBeforeLift;
    } cases[] = {{"a drag of 8 pixels", 8, true}, {"a drag of 4 pixels", 4, false}, {"a tap", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scrivel::GamePrepare::ResetForTests();
        testing_support::EngineFixture fx(Quiet());
        engine::WindowConfig wc;
        wc.mode = engine::DisplayMode::Headless;
        ASSERT_TRUE(scrivel::GameApp::Boot(fx.engine(), wc));
        for (int i = 0; i < 300 && !ScrivelGameView::instance; ++i) fx.Frames(1);
        ScrivelGameView* view = ScrivelGameView::instance;
        ASSERT_NE(view, nullptr);
        fx.Frames(5);
        ASSERT_EQ(view->gameStep, GameStep::TapToStart);
        engine::GameObject* control = view->tapToStart.get();
        ASSERT_NE(control, nullptr);
        const auto centre = engine::UiSystem::Current()->ScreenCenterOf(*control);
        ASSERT_TRUE(centre);

        engine::Input& in = *engine::Input::Current();
        in.InjectDown(0, *centre);
        fx.Frames(1);
        ASSERT_TRUE(in.claimed(0)) << "the control holds the touch";
        if (c.moveBy > 0) {
            in.InjectMove(0, *centre + glm::vec2(c.moveBy, 0));
            fx.Frames(1);
        }
        EXPECT_EQ(view->gameStep == GameStep::Start, c.startedBeforeLift);
        in.InjectUp(0, *centre + glm::vec2(c.moveBy, 0));
        fx.Frames(2);
        EXPECT_EQ(view->gameStep, GameStep::Start) << "every one of them starts the run in the end";
    }
}

}  // namespace
