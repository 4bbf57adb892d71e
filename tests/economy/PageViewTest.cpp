// The skin store's pager: where each page stops, which page a released drag settles on, and that
// a real drag (mouse or finger) pages.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../support/TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "ui/PageView.h"

namespace {

using engine::RectTransform;
using scrivel::PageView;

// A 700-wide pager centred on the 720 x 1280 screen holding `pages` pages.
struct Pager {
    testing_support::EngineFixture fx;
    engine::ScrollRect* scroll = nullptr;
    PageView* view = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> changes;

    explicit Pager(int pages) {
        engine::RegisterRenderComponents(fx.engine().registry());
        engine::RegisterUiComponents(fx.engine().registry());
        engine::WindowConfig cfg;
        cfg.mode = engine::DisplayMode::Headless;
        engine::RenderSystem::Install(fx.engine(), cfg);
        engine::World& w = fx.engine().world();
        engine::GameObject* canvas = w.CreateGameObject("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* pv = w.CreateGameObject("PageView", &canvas->transform(), true);
        Rect(pv, {0, 0}, {700, 800});
        pv->AddComponent<engine::Image>();  // the area that takes the drag
        engine::GameObject* c = w.CreateGameObject("Content", &pv->transform(), true);
        // The content grows to the right from the view's left edge, so the first page shows first;
        // the pages sit around its centre.
        content = Rect(c, {0, 0}, {700, 800});
        content->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        content->SetPivot({0.0f, 0.5f});
        for (int i = 0; i < pages; ++i) {
            engine::GameObject* page = w.CreateGameObject("Page", &c->transform(), true);
            Rect(page, {(static_cast<float>(i) - static_cast<float>(pages - 1) * 0.5f) * 700.0f, 0},
                 {700, 800});
        }
        scroll = pv->AddComponent<engine::ScrollRect>();
        scroll->content = content;
        scroll->inertia = false;
        view = pv->AddComponent<PageView>();
        view->OnPageChanged = [this](int i) { changes.push_back(i); };
        fx.Frames(1);
    }
    static RectTransform* Rect(engine::GameObject* go, glm::vec2 pos, glm::vec2 size) {
        auto* rt = static_cast<RectTransform*>(&go->transform());
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return rt;
    }
    // A drag released with the view at `at`.
    void ReleaseAt(float at) {
        view->OnBeginDrag();
        scroll->SetHorizontalNormalizedPosition(at);
        view->OnEndDrag();
    }
    void Settle() { fx.Frames(30); }
    float Position() const { return view->CurrentPosition(); }
};

TEST(PageView, PagesStopEvenlyFromZeroToOne) {
    {
        Pager three(3);
        EXPECT_EQ(three.view->posList, (std::vector<float>{0.0f, 0.5f, 1.0f}));
        EXPECT_FLOAT_EQ(three.content->sizeDelta().x, 2100.0f);
    }
    // One page has nothing to scroll: its only stop is 0, not 0 / 0.
    Pager one(1);
    ASSERT_EQ(one.view->posList.size(), 1u);
    EXPECT_EQ(one.view->posList[0], 0.0f);
    one.ReleaseAt(1.0f);
    one.Settle();
    EXPECT_EQ(one.Position(), 0.0f);
    EXPECT_EQ(one.changes, std::vector<int>{0});
}

TEST(PageView, AReleasedDragSettlesOnTheNearestPage) {
    struct Case {
        float release, sensitivity;
        int page;
    };
    const Case cases[] = {
        {0.74f, 0.0f, 1}, {0.76f, 0.0f, 2}, {0.25f, 0.0f, 0},  // a tie goes to the lower page
        {0.3f, 1.0f, 1},                                       // 0.3 + 0.3 projected: 0.6
        {0.9f, 2.0f, 2},                                       // projected past the end, clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        Pager p(3);
        p.view->sensitivity = c.sensitivity;
        p.ReleaseAt(c.release);
        p.Settle();
        EXPECT_NEAR(p.Position(), p.view->posList[c.page], 1e-4f);
        EXPECT_EQ(p.changes, std::vector<int>{c.page});
    }
}

TEST(PageView, OnlyAChangeOfPageIsReported) {
    Pager p(4);
    p.ReleaseAt(0.1f);  // the index starts at -1, so page 0 is news
    p.ReleaseAt(0.1f);
    p.ReleaseAt(0.4f);
    p.ReleaseAt(0.4f);
    p.view->pageTo(3);
    p.view->pageTo(7);  // no such page
    p.view->pageTo(-1);
    EXPECT_EQ(p.changes, (std::vector<int>{0, 1, 3}));
    EXPECT_NEAR(p.Position(), 1.0f, 1e-4f);
}

TEST(PageView, TheGlideReachesItsPageAfterAQuarterSecond) {
    Pager p(3);
    p.ReleaseAt(0.6f);
    p.fx.Frames(7);  // 7 / 60 s: on the way
    EXPECT_GT(p.Position(), 0.5f + 1e-3f);
    EXPECT_FALSE(p.view->stopMove);
    p.fx.Frames(9);  // past 0.25 s
    EXPECT_TRUE(p.view->stopMove);
    EXPECT_NEAR(p.Position(), 0.5f, 1e-4f);
}

TEST(PageView, AMouseDragAcrossTheWindowTurnsThePage) {
    Pager p(4);
    engine::Input* in = engine::Input::Current();
    // Drag from right to left by 450 design pixels: past half a page.
    in->InjectDown(0, {600, 640});
    p.fx.Frames(1);
    for (int i = 1; i <= 9; ++i) {
        in->InjectMove(0, {600.0f - 50.0f * static_cast<float>(i), 640});
        p.fx.Frames(1);
    }
    EXPECT_TRUE(p.view->isDrag);
    in->InjectUp(0, {150, 640});
    p.Settle();
    EXPECT_EQ(p.changes, std::vector<int>{1});
    EXPECT_NEAR(p.Position(), 1.0f / 3.0f, 1e-4f);
    // And back again with a short drag that does not reach half a page.
    in->InjectDown(0, {200, 640});
    p.fx.Frames(1);
    for (int i = 1; i <= 4; ++i) {
        in->InjectMove(0, {200.0f + 50.0f * static_cast<float>(i), 640});
        p.fx.Frames(1);
    }
    in->InjectUp(0, {400, 640});
    p.Settle();
    EXPECT_EQ(p.changes, std::vector<int>{1});
    EXPECT_NEAR(p.Position(), 1.0f / 3.0f, 1e-4f);
}

}  // namespace
