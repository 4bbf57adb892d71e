#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/TestSupport.h"
#include "app/GameComponents.h"
#include "engine/core/Contact.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "run/Pencil.h"
#include "run/PencilBody.h"
#include "run/RunBridge.h"
#include "run/RunHooks.h"
#include "run/ScrivelCameraFlow.h"
#include "run/ScrivelGameView.h"

namespace run_test {

// Hooks that record what the run asked for and answer from fields the test sets.
class TestHooks : public scrivel::RunHooks {
public:
    struct Event {
        std::string name;
        Params params;
    };
    int upgrades[4] = {0, 0, 0, 0};
    float upgradeValue[4] = {0, 0, 0, 0};
    bool noneGroup = false;
    bool newGroup = false;
    bool dialog = false;
    int maxLevel = 40;
    bool videoWatched = false;
    std::vector<Event> events;
    std::vector<std::string> results;  // "win 3 5 7" / "lose 3"
    std::vector<std::string> notices;
    int reviews = 0;
    int notifications = 0;
    int interstitials = 0;
    bool reloadOnResult = false;

    int GetUpgradeCount(int type) override { return upgrades[type]; }
    float GetUpgrade(int type, int count) override { return count > 0 ? upgradeValue[type] : 0.0f; }
    bool NoneUpgradeGroup() override { return noneGroup; }
    bool IsNewGroup() override { return newGroup; }
    bool IsUnion() override { return false; }
    int GetMaxLevel() override { return maxLevel; }
    bool HasDialog() override { return dialog; }
    void TrackEvent(const std::string& name, const Params& p) override { events.push_back({name, p}); }
    void ShowBannerAd(const std::string&) override {}
    bool ShowInterstitial(int, std::function<void()>) override {
        ++interstitials;
        return false;
    }
    void ShowResult(bool win, int level, int gold, float multi, std::function<void(bool)>) override {
        results.push_back(win ? "win " + std::to_string(level) + " " + std::to_string(gold) + " " +
                                    std::to_string(static_cast<int>(multi))
                              : "lose " + std::to_string(level));
    }
    void ShowNotice(const std::string& text, std::function<void()>) override { notices.push_back(text); }
    void CheckAndShowRewardVideo(const std::string&, std::function<void(bool)> r) override {
        r(videoWatched);
    }
    bool LaunchAppReview() override {
        ++reviews;
        return true;
    }
    void RegisterNotification() override { ++notifications; }
    void PlayEffect(const std::string& key, float) override { played_.push_back(key); }
    void Vibrate(const std::string&) override {}
    void VibrateShort() override {}
    void VibrateLong() override {}
    void ClearAllAudio() override {}
    std::string GamePrefix() override { return "Scrivel/"; }
    std::string LevelTemplate(int) override { return ""; }
    std::string ScenePrefix() override { return "Scrivel_"; }
    int EventCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.name == name;
        return n;
    }
};

// A headless engine with the run's pieces built in code: the controller, the player with its
// pencil body, and a camera that follows. Level templates are not loaded (the level id names
// none), so each test places the pieces it needs.
class RunFixture : public ::testing::Test {
public:
    using GameObject = engine::GameObject;

    void SetUp() override {
        auto h = std::make_unique<TestHooks>();
        hooks = h.get();
        hooks->SetLevel(level);
        scrivel::RunHooks::Set(std::move(h));
        fx = std::make_unique<testing_support::EngineFixture>();
        scrivel::RegisterAllComponents(fx->engine().registry());
    }
    void TearDown() override {
        fx.reset();
        scrivel::RunHooks::Set(nullptr);
    }

    engine::World& world() { return fx->engine().world(); }

    // Builds the scene and runs its first frame (the controller sets itself up).
    void Build(int levelId = 1) {
        hooks->SetLevel(levelId);
        hooks->maxLevel = std::max(hooks->maxLevel, levelId);
        engine::World& w = world();
        camera = w.CreateGameObject("Main Camera");
        camera->transform().SetPosition({0, 4.4f, -5.2f});
        camera->transform().SetEulerAngles({30, 0, 0});
        flow = camera->AddComponent<scrivel::ScrivelCameraFlow>();
        player = w.CreateGameObject("Player");
        player->AddComponent<scrivel::Pencil>();
        body = w.CreateGameObject("PencilBody", &player->transform());
        body->transform().SetLocalPosition({0, 0.7f, 0});
        body->transform().SetLocalScale({0.3f, 1.0f, 0.3f});
        body->AddComponent<scrivel::PencilBody>();
        body->AddComponent<engine::MeshRenderer>()->meshName = "PencilBody";
        trail = w.CreateGameObject("Trail", &player->transform());
        effect = w.CreateGameObject("SuccessEffect");
        effect->transform().SetPosition({0, 1.2f, 0.8f});
        label = w.CreateGameObject("Diamonds");
        engine::GameObject* game = w.CreateGameObject("Game");
        view = game->AddComponent<scrivel::ScrivelGameView>();
        view->player = player;
        view->pencilBody = body;
        view->playerTrail = trail;
        view->camera = camera;
        view->successEffect = effect;
        view->lblCurDiamond = label;
        flow->target = player;
        Frames(1);
    }

    void Frames(int n) { fx->Frames(n, 1.0f / 60.0f); }

    // Touches arrive in the frame after they are handed in.
    void Finger(scrivel::RunTouchPhase phase, float x, float y = 900.0f) {
        scrivel::RunTouch t;
        t.position = {x, y};
        t.phase = phase;
        scrivel::RunBridge::InjectTouch(t);
        Frames(1);
    }
    void StartRun() {
        Finger(scrivel::RunTouchPhase::Began, 360);
        Finger(scrivel::RunTouchPhase::Moved, 370);
        ASSERT_EQ(view->gameStep, scrivel::GameStep::Start);
    }

    // A piece with a tag at a place: a box the size of its scale.
    GameObject* Piece(const std::string& tag, glm::vec3 pos, glm::vec3 scale = glm::vec3(1.0f)) {
        GameObject* go = world().CreateGameObject(tag);
        go->SetTag(tag);
        go->transform().SetPosition(pos);
        go->transform().SetLocalScale(scale);
        go->AddComponent<engine::MeshRenderer>()->meshName = "Box";
        return go;
    }
    static engine::Contact ContactWith(GameObject* other, glm::vec3 point = glm::vec3(0.0f)) {
        engine::Contact c;
        c.other = other;
        c.points.push_back(point);
        return c;
    }
    void Touch(GameObject* other) {
        player->GetComponent<scrivel::Pencil>()->OnContactBegin(ContactWith(other));
    }
    void Leave(GameObject* other) {
        player->GetComponent<scrivel::Pencil>()->OnContactEnd(ContactWith(other));
    }
    float Length() const { return body->transform().localScale().y; }

    int level = 1;
    TestHooks* hooks = nullptr;
    std::unique_ptr<testing_support::EngineFixture> fx;
    GameObject *camera = nullptr, *player = nullptr, *body = nullptr, *trail = nullptr, *effect = nullptr,
               *label = nullptr;
    scrivel::ScrivelCameraFlow* flow = nullptr;
    scrivel::ScrivelGameView* view = nullptr;
};

}  // namespace run_test
