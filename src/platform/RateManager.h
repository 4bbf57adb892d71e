#pragma once
#include <string>

#include "app/SceneSingleton.h"

namespace scrivel {

// In-app review.
class RateManager : public SceneSingleton<RateManager> {
public:
    bool LaunchAppReview();
};

}  // namespace scrivel
