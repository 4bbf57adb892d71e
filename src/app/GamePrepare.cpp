/*
 * Boots the process-wide services once, then turns pause reports into hide and show work. Hiding
 * schedules local notifications and flushes the track log; showing cancels the schedule, as boot
 * does too. Focus changes and quitting are only logged.
 */
#include "app/GamePrepare.h"

#include "app/BootServices.h"
#include "app/TTEventDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace scrivel {

void GamePrepare::Awake() {
    // The flag is static, so a second instance stops here and is not marked to survive scene
    // loads.
    if (_inited) return;
    _inited = true;
    engine::World& w = gameObject().world();
    w.DontDestroyOnLoad(&gameObject());
    engine::Log::Info("GamePrepare: boot");
    BootServices::CreateNativeCallBack(w);
    BootServices::InitFramework();
    BootServices::UnscheduleNotifications();
}

void GamePrepare::OnApplicationFocus(bool focus) {
    engine::Log::Info(std::string("OnApplicationFocus ") + (focus ? "True" : "False"));
}

void GamePrepare::OnApplicationQuit() {
    engine::Log::Info("OnApplicationQuit");
}

void GamePrepare::OnApplicationPause(bool paused) {
    engine::Log::Info(std::string("OnApplicationPause ") + (paused ? "True" : "False"));
    // A repeated report of the same state ends here, so hide and show strictly alternate, and a
    // first report of "not paused" does nothing.
    if (paused == mPaused) return;
    mPaused = paused;
    if (paused)
        OnGameHide();
    else
        OnGameShow();
}

void GamePrepare::OnGameHide() {
    ScheduleNotifications();
    TTEventDispatcher::Instance()->DispatchEvent("GameHide", nullptr);
    BootServices::FlushTrackLog();
}

void GamePrepare::OnGameShow() {
    BootServices::UnscheduleNotifications();
    TTEventDispatcher::Instance()->DispatchEvent("GameShow", nullptr);
}

void GamePrepare::ScheduleNotifications() {
    static const float kDays[14] = {0.3f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 30};
    for (int i = 0; i < 14; ++i) {
        // Single precision, truncated to whole seconds: 0.3 days is 25920 s.
        const int timeFromNow = static_cast<int>(kDays[i] * 86400.0f);
        // Six texts serve fourteen slots: i = 5 takes noti_tips6, i = 6 starts again at
        // noti_tips1.
        const std::string text = BootServices::Term("noti_tips" + std::to_string(i % 6 + 1));
        const std::string action = BootServices::Term("app_name");
        // Ids run from 1 to 14, one per slot.
        BootServices::ScheduleNotification(timeFromNow, text, action, i + 1);
    }
}

}  // namespace scrivel
