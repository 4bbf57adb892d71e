#pragma once
// A headless game of this title with a canvas, the UI, the input and a scripted native SDK: the
// rewarded-video answers and messages are the test's to give. Header-only, shared by the suites
// that drive dialogs and the reward service.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/AppConstant.h"
#include "app/AppsMan.h"
#include "app/GameComponents.h"
#include "app/TTEventDispatcher.h"
#include "config/ConfigMan.h"
#include "economy/StoreMan.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "platform/AdsManager.h"
#include "platform/AudioPlayer.h"
#include "platform/NativeCallBack.h"
#include "platform/NativeSdk.h"
#include "platform/SdkSystem.h"
#include "player/PlayerMan.h"
#include "ui/DialogManager.h"

namespace game_ui {

// Answers what the test says and keeps every call; sends nothing on its own.
class ScriptedSdk : public scrivel::NativeSdk {
public:
    bool videoReady = true;
    // Answers to the next readiness questions, before falling back to videoReady.
    std::deque<bool> readyScript;
    bool bannerShown = false;
    std::vector<std::string> calls;
    void CallStatic(const std::string& method, const scrivel::SdkArgs& args) override {
        calls.push_back(method);
        if (method == "showBannerAd") bannerShown = true;
        if (method == "removeBannerAd") bannerShown = false;
        (void)args;
    }
    int CallStaticReturnInt(const std::string& method, const scrivel::SdkArgs&) override {
        calls.push_back(method);
        if (method == "isRewardVideoReady") {
            if (readyScript.empty()) return videoReady ? 1 : 0;
            const bool r = readyScript.front();
            readyScript.pop_front();
            return r ? 1 : 0;
        }
        if (method == "isShowBannerAd") return bannerShown ? 1 : 0;
        return 0;
    }
    std::string CallStaticReturnStr(const std::string&, const scrivel::SdkArgs&) override { return ""; }
    int Count(const std::string& method) const {
        int n = 0;
        for (const auto& c : calls) n += c == method;
        return n;
    }
};

class GameUi {
public:
    GameUi() {
        scrivel::RegisterAllComponents(fx.engine().registry());
        engine::WindowConfig cfg;
        cfg.mode = engine::DisplayMode::Headless;
        engine::RenderSystem::Install(fx.engine(), cfg);
        fx.engine().settings().Set("audio.backend", "null");
        fx.engine().AddSystem<engine::AudioSystem>();
        auto s = std::make_unique<ScriptedSdk>();
        sdk = s.get();
        fx.engine().AddSystem<scrivel::SdkSystem>(std::move(s));
        // Lives across scene loads, as the boot makes it.
        auto* receiver = fx.engine().world().CreateGameObject("NativeCallBack");
        receiver->AddComponent<scrivel::NativeCallBack>();
        fx.engine().world().DontDestroyOnLoad(receiver);
        scrivel::AppsMan::Instance()->SelectApp(scrivel::AppName::Scrivel);
        fx.engine().localization().SetLanguage("English");
        scrivel::PlayerMan::Instance()->InitData();
        scrivel::ConfigMan::Instance()->Reload();
        scrivel::AdsManager::Instance()->Init(30);
        scrivel::StoreMan::Instance()->Init();
        MakeCanvas();
    }
    ~GameUi() {
        if (scrivel::AdsManager::Exists()) scrivel::AdsManager::Instance()->SetAdListener(nullptr);
    }
    engine::GameObject* MakeCanvas() {
        engine::GameObject* c = fx.engine().world().CreateGameObject("Canvas", nullptr, true);
        auto& rt = static_cast<engine::RectTransform&>(c->transform());
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetSizeDelta({0, 0});
        c->AddComponent<engine::Canvas>();
        return c;
    }
    void Frames(int n) { fx.Frames(n); }
    void Seconds(float s) { fx.Frames(static_cast<int>(s * 60.0f) + 1); }
    // A message from the SDK, as the platform delivers it.
    void Message(const std::string& method, const std::string& arg = "") {
        fx.engine()
            .world()
            .Find("NativeCallBack")
            ->GetComponent<scrivel::NativeCallBack>()
            ->HandleMessage(method, arg);
    }
    // The whole video as the SDK reports it: begin, finished (skipped or not), end.
    void Video(bool skipped) {
        Message("onShowVideoAdBegin");
        Message("onVideoAdFinished", std::string(R"({"isSkipped":)") + (skipped ? "true" : "false") + "}");
        Message("onShowVideoAdEnd");
    }
    // Presses a button by its path through the input, as a finger would, and lets the press land.
    bool Press(const std::string& path) {
        if (!engine::Input::Current()->PressButton(path)) return false;
        Frames(2);
        return true;
    }
    // Presses a button of the topmost dialog (`rel` below its root), where a finger would.
    bool PressOnTop(const std::string& rel) {
        const auto open = dialogs().Dialogs();
        if (open.empty()) return false;
        engine::Transform* t = open.back()->transform().Find(rel);
        auto* ui = fx.engine().GetSystem<engine::UiSystem>();
        if (!t || !ui) return false;
        ui->UpdateLayout();
        const auto at = ui->ScreenCenterOf(t->gameObject());
        if (!at) return false;
        auto* in = engine::Input::Current();
        const int f = in->FreeFingerId();
        in->InjectDown(f, *at);
        in->InjectUp(f, *at);
        Frames(2);
        return true;
    }
    std::string TextAt(const std::string& path) {
        engine::GameObject* go = fx.engine().world().Find(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : std::string("<no text at " + path + ">");
    }
    scrivel::PlayerMan& player() { return *scrivel::PlayerMan::Instance(); }
    scrivel::DialogManager& dialogs() { return *scrivel::DialogManager::Instance(); }

    testing_support::EngineFixture fx;
    ScriptedSdk* sdk = nullptr;
};

}  // namespace game_ui
