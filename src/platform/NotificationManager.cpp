/*
 * Passes notification requests straight to the native side through AndroidUtils; the four
 * scheduling values go in parameter order, and nothing is stored or checked here.
 */
#include "platform/NotificationManager.h"

#include "platform/AndroidUtils.h"

namespace scrivel {

void NotificationManager::ScheduleNotification(int timeFromNow, const std::string& alertText,
                                               const std::string& alertAction, int badgeNumber) {
    AndroidUtils::Instance()->CallStatic("scheduleNotification", {timeFromNow, alertText, alertAction, badgeNumber});
}

void NotificationManager::UnscheduleNotification() { AndroidUtils::Instance()->CallStatic("unscheduleNotification"); }

}  // namespace scrivel
