/*
 * Copies two deployment settings into AppConstant's static strings, which keep their present
 * values while no engine exists.
 */
#include "app/AppConstant.h"

#include "engine/core/Engine.h"

namespace scrivel {

void AppConstant::LoadSettings() {
    if (!engine::Engine::Exists()) return;
    const engine::Settings& s = engine::Engine::Get().settings();
    UnionAdsUrl = s.GetString(kConfigUrlSetting, kDefaultConfigUrl);
    FeedBackEmail = s.GetString(kFeedbackEmailSetting, kDefaultFeedbackEmail);
}

}  // namespace scrivel
