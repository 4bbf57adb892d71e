#pragma once
#include <string>

#include "app/SceneSingleton.h"
#include "platform/NativeSdk.h"

namespace scrivel {

// Calls into the native SDK. An int answer means true when > 0.
class AndroidUtils : public SceneSingleton<AndroidUtils> {
public:
    void CallStatic(const std::string& methodName, const SdkArgs& args = {});
    int CallStaticReturnInt(const std::string& methodName, const SdkArgs& args = {});
    std::string CallStaticReturnStr(const std::string& methodName, const SdkArgs& args = {});
    bool CallStaticReturnBool(const std::string& methodName, const SdkArgs& args = {}) {
        return CallStaticReturnInt(methodName, args) > 0;
    }

protected:
    // Takes the SDK handle once.
    void SingletonInit() override;

private:
    NativeSdk* sdk();
    NativeSdk* sdk_ = nullptr;
    NullSdk fallback_;
};

}  // namespace scrivel
