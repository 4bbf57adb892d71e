/*
 * Declares the scene singleton through which a single local alert is scheduled and unscheduled;
 * registering has an empty body, so calling it changes nothing.
 */
#pragma once
#include <string>

#include "app/SceneSingleton.h"

namespace scrivel {

class NotificationManager : public SceneSingleton<NotificationManager> {
public:
    void RegisterNotification() {}
    void ScheduleNotification(int timeFromNow, const std::string& alertText, const std::string& alertAction,
                              int badgeNumber);
    void UnscheduleNotification();
};

}  // namespace scrivel
