/*
 * Gathers the start-up and service calls of the boot as thin static functions over process-wide
 * singletons. CreateNativeCallBack sets up the object for native callbacks, and InitFramework
 * brings the framework up in a fixed order. The remaining functions pass straight through to the
 * notifications, the title catalogue and the localization.
 */
#include "app/BootServices.h"

#include "app/AppPlayerMan.h"
#include "app/AppsMan.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/http/HttpSystem.h"
#include "platform/NativeCallBack.h"
#include "platform/NotificationManager.h"
#include "platform/SdkOverlayView.h"
#include "ui/EffectMan.h"
#include "util/Utils.h"

namespace scrivel {

void BootServices::CreateNativeCallBack(engine::World& world) {
    engine::GameObject* go = world.CreateGameObject("NativeCallBack");
    go->AddComponent<NativeCallBack>();
    // The callback object has to outlive the scene in which it is created, so later scene loads
    // must not destroy it.
    world.DontDestroyOnLoad(go);
    // The desktop simulator's ads need a screen of their own to be seen and closed.
    SdkOverlayView::CreateIfDesktop(world);
}

void BootServices::InitFramework() {
    // The HTTP system joins the frame here, before anything sends a request.
    engine::HttpSystem::Ensure(engine::Engine::Get());
    AppPlayerMan::Instance()->InitData();
    // Runs after the two steps above, because Init sends the server request through HTTP and works
    // alongside the loaded player record.
    AppsMan::Instance()->Init();
    if (Utils::IsPad()) EffectMan::Instance()->moveSpeed = 3000.0f;
}

void BootServices::UnscheduleNotifications() {
    NotificationManager::Instance()->UnscheduleNotification();
}

void BootServices::ScheduleNotification(int timeFromNow, const std::string& alertText,
                                        const std::string& alertAction, int badgeNumber) {
    NotificationManager::Instance()->ScheduleNotification(timeFromNow, alertText, alertAction, badgeNumber);
}

void BootServices::FlushTrackLog() {
    AppsMan::Instance()->FlushTrackLog();
}

std::string BootServices::Term(const std::string& key) {
    return engine::Engine::Get().localization().GetTerm(key);
}

}  // namespace scrivel
