/*
 * After enterDelay seconds, sets the language and quality level, starts the game and loads its
 * scene. The order matters: writes are held before SelectApp and StartGame run, and released only
 * once the tables are ready. The store is initialised after that, and the scene load comes last.
 */
#include "app/LoadingScene.h"

#include "app/AppPlayerMan.h"
#include "app/AppsMan.h"
#include "app/LogicMan.h"
#include "economy/StoreMan.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Tweens.h"
#include "platform/AudioPlayer.h"
#include "ui/DebugDialogs.h"
#include "ui/DialogManager.h"

namespace scrivel {

void LoadingScene::BindFields(engine::FieldBinder& b) {
    b.Field("enterDelay", enterDelay);
}

void LoadingScene::Start() {
    engine::Tweens::DelayedCall(
        enterDelay, [this] { OnEnterGameScene(); }, this);
}

int LoadingScene::QualityForMemory(int m) {
    if (m > 2048 && m < 3097) return 3;
    if (m >= 3097) return 5;
    return 0;
}

void LoadingScene::OnEnterGameScene() {
    engine::Log::Info("LoadingScene.OnEnterGameScene");
    // The entry scene's language, unless the settings name one.
    const std::string language = engine::Engine::Get().settings().GetString("language");
    engine::Engine::Get().localization().SetLanguage(language.empty() ? "Chinese" : language);
    engine::QualitySettings::SetLevel(QualityForMemory(engine::SystemInfo::MemoryMb()), true);
    // Nothing is stored before the tables are known good.
    AppPlayerMan::Instance()->HoldWrites();
    AppsMan::Instance()->SelectApp(AppName::Scrivel);
    // Does nothing if the game was started before; tablesReady() below then still gives the result
    // of that first start.
    LogicMan::Instance()->StartGame();
    // Never start on half the data: without the tables the binary stops instead.
    if (!LogicMan::Instance()->tablesReady()) return;
    // Reached only with the tables loaded. The return above leaves the writes held and the game
    // scene unrequested.
    AppPlayerMan::Instance()->ReleaseWrites();
    AppsMan::Instance()->ReleaseWrites();
    StoreMan::Instance()->Init();
    DebugDialogs::StartIfAsked();
    engine::Engine::Get().scenes().LoadScene("Scrivel_GameScene");
}

void LoadingScene::OnDestroy() {
    DialogManager::Instance()->CloseAll();
    AudioPlayer::Instance()->ClearAll();
}

}  // namespace scrivel
