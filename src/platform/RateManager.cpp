/*
 * Forwards the review request to AndroidUtils; true means only that it was made.
 */
#include "platform/RateManager.h"

#include "platform/AndroidUtils.h"

namespace scrivel {

bool RateManager::LaunchAppReview() {
    AndroidUtils::Instance()->CallStatic("launchAppReview");
    return true;
}

}  // namespace scrivel
