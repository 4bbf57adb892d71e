#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../support/TestSupport.h"
#include "app/AppConstant.h"
#include "app/AppsMan.h"
#include "app/BootServices.h"
#include "app/GameComponents.h"
#include "config/ConfigMan.h"
#include "economy/StoreMan.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Contact.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "platform/AdsManager.h"
#include "platform/AnalyseManager.h"
#include "platform/DesktopSdk.h"
#include "platform/SdkSystem.h"
#include "player/PlayerMan.h"
#include "run/Pencil.h"
#include "run/PencilBody.h"
#include "run/ScrivelCameraFlow.h"
#include "run/ScrivelGameView.h"
#include "util/GameClock.h"

namespace run_test {

// A headless engine of this title on an empty data folder, booted as the game is: the desktop SDK
// and its message receiver, physics, a silent audio device, touch input, the title selected, the
// player record and the shipped tables loaded, the ad timers started, the reward service listening;
// the game's clock stands still at one moment.
// The run's pieces are built in code: the controller, the player with its pencil body, and a camera
// that follows. The controller builds the level of the player's record from its template, as in the
// game; each test places the pieces it acts on itself.
class RunFixture : public ::testing::Test {
public:
    using GameObject = engine::GameObject;
    struct Event {
        std::string name;
        scrivel::EventParams params;
    };

    // 2023-11-14 22:13:20.123 on the local clock.
    static constexpr int64_t kT0 = 1'700'000'000'123;

    void SetUp() override {
        scrivel::GameClock::Reset();
        scrivel::GameClock::Freeze(scrivel::LocalDateTime(std::chrono::milliseconds(kT0)));
        engine::Settings settings;
        settings.Set("audio.backend", "null");
        fx = std::make_unique<testing_support::EngineFixture>(std::move(settings));
        engine::Engine& e = fx->engine();
        scrivel::RegisterAllComponents(e.registry());
        auto desktop = std::make_unique<scrivel::DesktopSdk>(e.settings());
        sdk = desktop.get();
        e.AddSystem<scrivel::SdkSystem>(std::move(desktop));
        e.AddSystem<engine::PhysicsSystem>();
        e.AddSystem<engine::AudioSystem>();
        e.AddSystem<engine::Input>();
        scrivel::AppsMan::Instance()->SelectApp(scrivel::AppName::Scrivel);
        Player().InitData();
        ASSERT_TRUE(scrivel::ConfigMan::Instance()->Reload());
        scrivel::BootServices::CreateNativeCallBack(world());
        scrivel::AdsManager::Instance()->Init(scrivel::AppConstant::DefaultAdsInterval);
        scrivel::StoreMan::Instance()->Init();
    }
    void TearDown() override {
        fx.reset();
        scrivel::GameClock::Reset();
    }

    engine::World& world() { return fx->engine().world(); }
    static scrivel::PlayerMan& Player() { return *scrivel::PlayerMan::Instance(); }
    // Puts the stored record on a level, up or down.
    static void SetLevel(int level) { Player().ForceSetLevel(level); }

    // Builds the scene on the player's level `levelId` and runs its first frame (the controller
    // sets itself up).
    void Build(int levelId = 1) {
        SetLevel(levelId);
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
        label->AddComponent<engine::Text>();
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
    enum class Phase { Began, Moved, Ended };
    void Finger(Phase phase, float x, float y = 900.0f, int finger = 0) {
        engine::Input& in = *engine::Input::Current();
        switch (phase) {
            case Phase::Began:
                in.InjectDown(finger, {x, y});
                break;
            case Phase::Moved:
                in.InjectMove(finger, {x, y});
                break;
            case Phase::Ended:
                in.InjectUp(finger, {x, y});
                break;
        }
        Frames(1);
    }
    void StartRun() {
        Finger(Phase::Began, 360);
        Finger(Phase::Moved, 370);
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
    // The diamonds of the record in the store, as the next app run will read them.
    int StoredDiamonds() {
        const auto record = nlohmann::json::parse(
            fx->engine().prefs().GetString(scrivel::PlayerMan::PLAYER_KEY, ""), nullptr, false);
        return record.is_object() ? record.value("diamonds", -1) : -1;
    }

    static std::string TextOf(const GameObject* go) {
        const auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : std::string("(no text)");
    }

    // The analytics events sent to the SDK under this title's prefix, oldest first.
    std::vector<Event> Events(const std::string& name) const {
        std::vector<Event> out;
        for (const auto& c : sdk->calls()) {
            if (c.method != "trackEvent" || c.args.size() != 2) continue;
            if (std::get<std::string>(c.args[0]) != "Scrivel_" + name) continue;
            Event e{name, {}};
            const auto params = nlohmann::ordered_json::parse(std::get<std::string>(c.args[1]));
            for (const auto& [k, v] : params.items()) e.params.emplace_back(k, v.get<std::string>());
            out.push_back(e);
        }
        return out;
    }

    std::unique_ptr<testing_support::EngineFixture> fx;
    scrivel::DesktopSdk* sdk = nullptr;
    GameObject *camera = nullptr, *player = nullptr, *body = nullptr, *trail = nullptr, *effect = nullptr,
               *label = nullptr;
    scrivel::ScrivelCameraFlow* flow = nullptr;
    scrivel::ScrivelGameView* view = nullptr;
};

}  // namespace run_test
