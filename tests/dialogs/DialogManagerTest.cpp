// The dialog manager: stack, overlay, tints, sibling order, pop-in, events, the back key.
#include <gtest/gtest.h>

#include "../support/GameUiFixture.h"
#include "config/Constant.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "platform/NativeAdsComponent.h"
#include "ui/DialogComponent.h"

using namespace scrivel;

namespace {

// A dialog whose close runs a callback, and which may refuse the back key.
class ProbeDialog : public DialogComponent {
public:
    // Run by Close below once the base close has returned. A test that leaves it empty gets the
    // plain base behaviour.
    std::function<void()> onClosed;
    bool backCloses = true;
    // Gives the tests a value to read after the dialog has closed, to show that its memory is
    // still there.
    int payload = 41;
    // The base close goes first, so the callback sees the dialog already off the stack. CloseAll
    // does not come through this override, which is why onClosed stays silent there.
    void Close() override {
        DialogComponent::Close();
        if (onClosed) onClosed();
    }
    // With backCloses false the base is not asked at all and the key is reported as unhandled.
    // With it true the base decides.
    bool OnBackPressed() override { return backCloses && DialogComponent::OnBackPressed(); }
};

// Each test gets a fresh game UI, plus two counters fed by the popup and close events, so a test
// can check how often the manager announced something as well as what is on the canvas.
class Dialogs : public ::testing::Test, public game_ui::GameUi {
protected:
    Dialogs() {
        // The dispatcher is a singleton, and both listeners capture this fixture. They must be
        // gone before the fixture is, which the destructor sees to.
        TTEventDispatcher::Instance()->AddEventListener(
            Constant::DialogPoped, TTListenerSelector(nullptr, "poped", [this](const TTEvent&) { ++poped; }));
        TTEventDispatcher::Instance()->AddEventListener(
            Constant::DialogClosed,
            TTListenerSelector(nullptr, "closed", [this](const TTEvent&) { ++closed; }));
    }
    // Clears the listeners added inside test bodies too, since those capture locals that are dead
    // by now. This body runs before the GameUi base is torn down, so events raised during that
    // teardown reach no counter.
    ~Dialogs() override { TTEventDispatcher::Instance()->RemoveAllEventListeners(); }

    // Only builds the object. It is not on the dialog stack until Popup is called, which the test
    // with a stranger relies on.
    ProbeDialog* Make(const std::string& name) {
        auto* go = fx.engine().world().CreateGameObject(name, nullptr, true);
        return go->AddComponent<ProbeDialog>();
    }
    // Goes to the manager directly so that the parameter map can be passed. A null map and an
    // empty one are both accepted.
    engine::GameObject* Pop(const std::string& name, std::map<std::string, std::string>* params) {
        ProbeDialog* d = Make(name);
        dialogs().Popup(&d->gameObject(), params);
        return &d->gameObject();
    }
    // Names of the canvas's last children, in order.
    std::vector<std::string> Tail(std::size_t n) {
        // With 5 children and n = 2 the loop starts at index 3. With fewer than n it starts at 0,
        // because the unsigned subtraction would otherwise wrap around to a huge index.
        const auto& kids = fx.engine().world().Find("Canvas")->transform().children();
        std::vector<std::string> out;
        for (std::size_t i = kids.size() > n ? kids.size() - n : 0; i < kids.size(); ++i)
            out.push_back(kids[i]->gameObject().name());
        return out;
    }
    // Needs an open dialog: without one overlay() is null and this would dereference it.
    glm::vec4 Tint() { return dialogs().overlay()->GetComponent<engine::Image>()->color; }

    int poped = 0;
    int closed = 0;
};

using Params = std::map<std::string, std::string>;

// Only one parameter takes effect, in the order withoutAnim, darkColor, blueColor. Two rows set a
// pair of them to pin that order down, and any of the three also turns the pop-in off.
TEST_F(Dialogs, EntranceAndTintFollowTheFirstMatchingParameter) {
    struct Case {
        const char* what;
        bool noMap;
        Params params;
        bool popIn;
        glm::vec4 tint;
    } cases[] = {
        {"no map", true, {}, true, DialogManager::layerNormalColor},
        {"empty map", false, {}, true, DialogManager::layerNormalColor},
        {"withoutAnim beats the tints",
         false,
         {{"withoutAnim", "true"}, {"blueColor", "true"}},
         false,
         DialogManager::layerNormalColor},
        {"darkColor beats blueColor",
         false,
         {{"darkColor", "true"}, {"blueColor", "true"}},
         false,
         DialogManager::layerDarkColor},
        {"blueColor", false, {{"blueColor", "true"}}, false, DialogManager::layerBlueColor},
    };
    for (auto& c : cases) {
        engine::GameObject* d = Pop("D", c.noMap ? nullptr : &c.params);
        // Read before a frame has run, so a pop-in still stands at its starting scale of 0.8,
        // while a dialog without one is at full size from the start.
        EXPECT_EQ(d->transform().localScale().x, c.popIn ? 0.8f : 1.0f) << c.what;
        EXPECT_EQ(Tint(), c.tint) << c.what;
        EXPECT_EQ(Tail(2), (std::vector<std::string>{"OverLay", "D"})) << c.what;
        Seconds(0.3f);
        EXPECT_NEAR(d->transform().localScale().x, 1.0f, 1e-4f) << c.what << ": the pop-in ends at full size";
        // Closing the only dialog takes the overlay with it. Without this the next row would
        // inherit the tint of this one.
        dialogs().Close(d);
    }
    // Five rows with one popup and one close each, so an event sent twice or left out shows up
    // here.
    EXPECT_EQ(poped, 5);
    EXPECT_EQ(closed, 5);
}

TEST_F(Dialogs, TintStaysForLaterDialogsUntilTheOverlayGoes) {
    // An empty map asks for the pop-in but names no tint, so B should leave the blue of A alone.
    Params blue{{"blueColor", "true"}}, none;
    engine::GameObject* a = Pop("A", &blue);
    engine::GameObject* b = Pop("B", &none);
    EXPECT_EQ(b->transform().localScale().x, 0.8f) << "the second one plays the pop-in";
    EXPECT_EQ(Tint(), DialogManager::layerBlueColor);
    Params plain{{"withoutAnim", "true"}};
    Pop("C", &plain);
    EXPECT_EQ(Tint(), DialogManager::layerBlueColor) << "withoutAnim keeps the current tint";
    // Removes the overlay together with the three dialogs. The tint lives on the overlay, so this
    // is what resets it for D.
    dialogs().CloseAll();
    EXPECT_EQ(dialogs().overlay(), nullptr);
    Frames(1);
    Pop("D", &none);
    EXPECT_EQ(Tint(), DialogManager::layerNormalColor) << "a fresh overlay starts normal";
    (void)a;
}

TEST_F(Dialogs, ClosingTheLowerDialogKeepsTheOverlayUnderTheUpperOne) {
    // The single overlay moves up to sit directly beneath the newest dialog, which leaves A below
    // it and out of reach.
    engine::GameObject* a = Pop("A", nullptr);
    engine::GameObject* b = Pop("B", nullptr);
    EXPECT_EQ(Tail(3), (std::vector<std::string>{"A", "OverLay", "B"}));
    EXPECT_TRUE(dialogs().IsTopestDialog(b));
    // Closing from the middle of the stack must not disturb the overlay, as B still needs it. Only
    // the close of the last dialog removes it.
    dialogs().Close(a);
    EXPECT_EQ(Tail(2), (std::vector<std::string>{"OverLay", "B"}));
    EXPECT_TRUE(dialogs().HasDialog());
    dialogs().Close(b);
    EXPECT_FALSE(dialogs().HasDialog());
    EXPECT_EQ(dialogs().overlay(), nullptr);
    EXPECT_EQ(closed, 2);
}

TEST_F(Dialogs, CloseOfADialogNotOnTheStackDoesNothing) {
    engine::GameObject* a = Pop("A", nullptr);
    // Built but not popped up, so the manager has no entry for it and must neither destroy it nor
    // send a closed event.
    ProbeDialog* stranger = Make("Stranger");
    dialogs().Close(&stranger->gameObject());
    dialogs().Close(nullptr);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(stranger->gameObject().destroyed());
    dialogs().Close(a);
    // The pointer can still be passed here because no frame has run since the first close, and the
    // object is freed at the end of a frame.
    dialogs().Close(a);
    EXPECT_EQ(closed, 1) << "a second close of the same dialog is ignored";
}

TEST_F(Dialogs, CloseAllClosesTopmostFirstWithoutCallbacks) {
    int callbacks = 0;
    std::vector<ProbeDialog*> open;
    for (const char* n : {"A", "B", "C"}) {
        ProbeDialog* d = Make(n);
        // Would count up if CloseAll went through each dialog's own Close. It is expected to stay
        // at 0.
        d->onClosed = [&callbacks] { ++callbacks; };
        d->Popup();
        open.push_back(d);
    }
    std::vector<bool> topWhenClosed;
    TTEventDispatcher::Instance()->AddEventListener(
        Constant::DialogClosed, TTListenerSelector(nullptr, "order", [&](const TTEvent&) {
            // At the first event this is true only if C is already destroyed while A is still
            // alive. Closing from the bottom up would record false. Later entries are not checked,
            // and no frame runs in between, so the pointers stay readable.
            topWhenClosed.push_back(open.back()->destroyed() && !open.front()->destroyed());
        }));
    dialogs().CloseAll();
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(topWhenClosed.at(0)) << "the topmost goes first";
    EXPECT_EQ(dialogs().overlay(), nullptr);
    EXPECT_FALSE(dialogs().HasDialog());
}

TEST_F(Dialogs, TheOverlayTakesTouchesMeantForWhatIsBeneath) {
    // Created on the canvas before the dialog, so the overlay is added after it and lies on top.
    auto* under =
        fx.engine().world().CreateGameObject("Under", &fx.engine().world().Find("Canvas")->transform(), true);
    static_cast<engine::RectTransform&>(under->transform()).SetSizeDelta({300, 300});
    under->AddComponent<engine::Image>();
    int pressed = 0;
    under->AddComponent<engine::Button>()->AddListener([&pressed] { ++pressed; });
    // A control: the button has to work while uncovered, or the refused press further down would
    // prove nothing.
    EXPECT_TRUE(Press("Canvas/Under"));
    EXPECT_EQ(pressed, 1);
    Pop("D", nullptr);
    EXPECT_FALSE(engine::Input::Current()->PressButton("Canvas/Under")) << "covered by the overlay";
    // Gives a press that slipped through the overlay time to reach the listener before the count
    // is read again.
    Frames(2);
    EXPECT_EQ(pressed, 1);
}

TEST_F(Dialogs, BackKeyClosesTheTopmostThroughItsOwnCloseUnlessAnAdShows) {
    ProbeDialog* lower = Make("Lower");
    lower->Popup();
    ProbeDialog* upper = Make("Upper");
    int upperClosed = 0;
    upper->onClosed = [&upperClosed] { ++upperClosed; };
    upper->Popup();

    AdsManager::Instance()->enabledInterstitialAd = false;  // an ad is on screen
    // The key is handled during the next frame, so each injection is followed by Frames(1) before
    // anything is checked.
    engine::Input::Current()->InjectBack();
    Frames(1);
    EXPECT_EQ(upperClosed, 0);
    AdsManager::Instance()->enabledInterstitialAd = true;

    engine::Input::Current()->InjectBack();
    Frames(1);
    EXPECT_EQ(upperClosed, 1) << "closed through its own close path";
    // One key press closes one dialog, so the lower one is now on top and still open.
    EXPECT_TRUE(dialogs().IsTopestDialog(&lower->gameObject()));

    // From here the lower dialog refuses the key. The press must leave it open, and asking the
    // manager directly must report that nothing was handled.
    lower->backCloses = false;
    engine::Input::Current()->InjectBack();
    Frames(1);
    EXPECT_TRUE(dialogs().HasDialog()) << "a dialog without a close path keeps the key from doing anything";
    EXPECT_FALSE(dialogs().HandleBack());
}

TEST_F(Dialogs, CloseInsideTheCallersCodeLeavesTheDialogReadableUntilTheFrameEnds) {
    // A button handler closes its dialog and then still reads the dialog's fields and runs its
    // callback: the object leaves the scene at once but is freed only at the end of the frame.
    ProbeDialog* d = Make("D");
    d->Popup();
    int seen = 0;
    // The callback assigns and the button handler adds, so the sum shows the order: 41 + 1 = 42
    // from the callback, then 42 + 41 = 83. Had the callback run last, the result would be 42.
    d->onClosed = [d, &seen] { seen = d->payload + 1; };
    d->gameObject().AddComponent<engine::Button>()->AddListener([d, &seen] {
        d->Close();
        seen += d->payload;
    });
    // Taken before the click so that it refers to a living dialog and can be seen to turn empty
    // afterwards.
    engine::Ref<ProbeDialog> ref(d);
    d->gameObject().GetComponent<engine::Button>()->Click();
    EXPECT_EQ(seen, 42 + 41);
    EXPECT_FALSE(ref) << "handles read empty at once";
    EXPECT_EQ(fx.engine().world().Find("Canvas/D"), nullptr) << "gone from the scene at once";
    // This frame frees the object, so d must not be touched after it.
    Frames(1);
}

TEST_F(Dialogs, DialogsDestroyedWithTheirSceneCountAsClosed) {
    engine::GameObject* a = Pop("A", nullptr);
    // Destroys the objects behind the manager's back, as a scene change would, without any call to
    // Close. The manager has to notice by itself that its entries are dead.
    fx.engine().world().Destroy(a);
    fx.engine().world().Destroy(dialogs().overlay());
    EXPECT_FALSE(dialogs().HasDialog());
    Frames(1);
    // A manager still holding the destroyed overlay would try to reuse it here, and the new dialog
    // would be left without one.
    Pop("B", nullptr);
    ASSERT_NE(dialogs().overlay(), nullptr) << "a new overlay replaces the one that went with its scene";
    EXPECT_EQ(Tail(2), (std::vector<std::string>{"OverLay", "B"}));
}

}  // namespace

namespace {

TEST_F(Dialogs, NativeAdStripStepsAsideWhileDialogsCoverIt) {
    auto* strip = fx.engine().world().CreateGameObject("Strip", nullptr, true);
    strip->AddComponent<NativeAdsComponent>();
    Frames(1);
    // Counts showing and removing alike, as both go through the same SDK call. The checks below
    // therefore follow a running total: 1, then 3, 3, 4 and 5.
    const auto asks = [this] { return sdk->Count("isShowNativeAd"); };
    EXPECT_EQ(asks(), 1) << "shown on its first frame";
    engine::GameObject* a = Pop("A", nullptr);
    engine::GameObject* b = Pop("B", nullptr);
    EXPECT_EQ(asks(), 3) << "one removal per dialog";
    dialogs().Close(a);
    EXPECT_EQ(asks(), 3) << "still covered";
    dialogs().Close(b);
    EXPECT_EQ(asks(), 4) << "shown again once the last dialog goes";
    // Destroying the strip while it is visible adds one last call, which takes its ad off the
    // screen.
    fx.engine().world().Destroy(strip);
    Frames(1);
    EXPECT_EQ(asks(), 5);
}

}  // namespace
