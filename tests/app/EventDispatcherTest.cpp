/*
 * Checks the order in which a named event reaches its listeners, and what adding, removing or
 * destroying listeners does to it, also in the middle of a dispatch. Listener components live in
 * the fixture's engine world and register selectors with the dispatcher singleton. They append
 * their labels to one shared list, so each test can compare the order of calls as well as the
 * count that DispatchEvent returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/TestSupport.h"
#include "app/TTEventDispatcher.h"
#include "engine/core/Log.h"

using namespace scrivel;

namespace {

// A listening component: its callbacks note their label into a shared list.
class Listener : public engine::Component {
public:
    std::string label;
    std::vector<std::string>* calls = nullptr;
    // Runs after the label is noted, which lets a test change the registrations while the
    // dispatcher is still working through them.
    std::function<void(Listener&)> during;
    void OnEvent(const TTEvent&) {
        calls->push_back(label);
        if (during) during(*this);
    }
    // Makes a new selector on each call. Removal with a second one still finds the first
    // registration, so selectors have to match by what they bind.
    TTListenerSelector Sel() { return TTListenerSelector::Bind(this, &Listener::OnEvent); }
};

class Dispatcher : public ::testing::Test {
protected:
    // The component belongs to its game object, so the pointer is good until that object is
    // destroyed. The list must be set here because OnEvent uses it unchecked.
    Listener* Make(const std::string& label) {
        auto* go = fx.engine().world().CreateGameObject(label);
        auto* l = go->AddComponent<Listener>();
        l->label = label;
        l->calls = &calls;
        return l;
    }
    TTEventDispatcher& d() { return *TTEventDispatcher::Instance(); }
    testing_support::EngineFixture fx;
    std::vector<std::string> calls;
};

TEST_F(Dispatcher, NewestFirstAndCountReturned) {
    Listener* a = Make("A");
    Listener* b = Make("B");
    Listener* c = Make("C");
    for (Listener* l : {a, b, c}) ASSERT_TRUE(d().AddEventListener("UpdateSkin", l->Sel()));
    EXPECT_EQ(d().DispatchEvent("UpdateSkin", nullptr), 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(d().DispatchEvent("Nobody", nullptr), 0);
}

TEST_F(Dispatcher, DuplicateWarnsAndCountsTwice) {
    engine::LogCapture log;
    Listener* a = Make("A");
    d().AddEventListener("GameHide", a->Sel());
    d().AddEventListener("GameHide", a->Sel());
    EXPECT_EQ(log.Count("重复监听！type=GameHide"), 1);
    EXPECT_EQ(d().DispatchEvent("GameHide", nullptr), 2);
    EXPECT_EQ(calls.size(), 2u);
    // Each removal takes away one of the two registrations: one is left after the first, none
    // after the second, and the third has nothing to remove and returns false.
    EXPECT_TRUE(d().RemoveEventListener("GameHide", a->Sel()));
    EXPECT_TRUE(d().HasEventListener("GameHide", a->Sel()));
    EXPECT_TRUE(d().RemoveEventListener("GameHide", a->Sel()));
    EXPECT_FALSE(d().RemoveEventListener("GameHide", a->Sel()));
}

TEST_F(Dispatcher, SelfRemovalAndAddsDuringDispatch) {
    Listener* a = Make("A");
    Listener* b = Make("B");
    Listener* late = Make("Late");
    // B is newer than A and so runs first; it removes itself and adds Late while A is still to be
    // called.
    b->during = [&](Listener& self) {
        d().RemoveEventListener("E", self.Sel());
        d().AddEventListener("E", late->Sel());
    };
    d().AddEventListener("E", a->Sel());
    d().AddEventListener("E", b->Sel());
    EXPECT_EQ(d().DispatchEvent("E", nullptr), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}))
        << "older listener still called; the new one waits";
    calls.clear();
    // Late now counts as the newest and goes before A. B is gone, so nothing is added this time.
    EXPECT_EQ(d().DispatchEvent("E", nullptr), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"Late", "A"}));
}

TEST_F(Dispatcher, RemoveAllAndEmptyName) {
    Listener* a = Make("A");
    EXPECT_FALSE(d().AddEventListener("", a->Sel()));
    d().AddEventListener("UpdateSkin", a->Sel());
    d().AddEventListener("GameShow", a->Sel());
    // The result does not tell whether something was removed: it is false here, yet the next
    // dispatch reaches nobody.
    EXPECT_FALSE(d().RemoveAllEventListeners("UpdateSkin"));
    EXPECT_EQ(d().DispatchEvent("UpdateSkin", nullptr), 0);
    EXPECT_EQ(d().DispatchEvent("GameShow", nullptr), 1);
    EXPECT_TRUE(d().RemoveAllEventListeners());
    EXPECT_EQ(d().DispatchEvent("GameShow", nullptr), 0);
}

TEST_F(Dispatcher, RemoveByTargetLogsAndDestroyedTargetIsNeverCalled) {
    engine::LogCapture log;
    Listener* a = Make("A");
    Listener* b = Make("B");
    d().AddEventListener("E", a->Sel());
    d().AddEventListener("E", b->Sel());
    d().RemoveAllEventListenersWithTarget(a);
    EXPECT_EQ(log.Count("removeAllEventListenersWithTarget by A"), 1);
    fx.engine().world().Destroy(&b->gameObject());
    fx.Frames(1);  // b is freed; its registration must not call into freed memory
    // A was removed by target and B was destroyed, so an empty list covers both ways of leaving.
    d().DispatchEvent("E", nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Dispatcher, PayloadReachesListener) {
    int seen = 0;
    auto* go = fx.engine().world().CreateGameObject("P");
    d().AddEventListener("UpdateDiamonds", TTListenerSelector(go, "payload", [&](const TTEvent& e) {
                             // The payload travels as a base pointer and is read during the
                             // dispatch, so the local u need only live until DispatchEvent
                             // returns.
                             seen = dynamic_cast<const DiamondsUpdate*>(e.data)->delta;
                         }));
    DiamondsUpdate u(120, -30);
    d().DispatchEvent("UpdateDiamonds", &u);
    EXPECT_EQ(seen, -30);
}

}  // namespace
