#include "app/BootServices.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace scrivel {

void BootServices::CreateNativeCallBack(engine::World& world) {
    engine::GameObject* go = world.CreateGameObject("NativeCallBack");
    world.DontDestroyOnLoad(go);
}

void BootServices::InitFramework() {}

void BootServices::UnscheduleNotifications() {
    engine::Log::Info("UnscheduleNotification");
}

void BootServices::ScheduleNotification(int timeFromNow, const std::string& alertText,
                                        const std::string& alertAction, int badgeNumber) {
    engine::Log::Info("ScheduleNotification " + std::to_string(timeFromNow) + " " + alertText + " " +
                      alertAction + " " + std::to_string(badgeNumber));
}

void BootServices::FlushTrackLog() {}

std::string BootServices::Term(const std::string& key) {
    return engine::Engine::Get().localization().GetTerm(key);
}

}  // namespace scrivel
