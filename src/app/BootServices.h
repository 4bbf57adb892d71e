#pragma once
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace scrivel {

// The boot's calls into the process-wide services, in one place so the boot reads as a list.
class BootServices {
public:
    static void CreateNativeCallBack(engine::World& world);
    static void InitFramework();
    static void UnscheduleNotifications();
    static void ScheduleNotification(int timeFromNow, const std::string& alertText,
                                     const std::string& alertAction, int badgeNumber);
    static void FlushTrackLog();
    static std::string Term(const std::string& key);
};

}  // namespace scrivel
