#pragma once
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace scrivel {

// One argument of a native call: a string or a 32-bit int.
using SdkArg = std::variant<std::string, int>;
using SdkArgs = std::vector<SdkArg>;

// The one seam to the maker's native SDK. On Android it is the JNI bridge to the SDK's Java class;
// on the desktop a simulator. Answers come back as messages (method name + one string) that the
// engine delivers to the object "NativeCallBack" on the main thread.
class NativeSdk {
public:
    using MessageSink = std::function<void(const std::string& method, const std::string& arg)>;
    virtual ~NativeSdk() = default;

    virtual void CallStatic(const std::string& method, const SdkArgs& args) = 0;
    virtual int CallStaticReturnInt(const std::string& method, const SdkArgs& args) = 0;
    virtual std::string CallStaticReturnStr(const std::string& method, const SdkArgs& args) = 0;
    // Advances the SDK's own timers (the simulator's overlays); real time in seconds.
    virtual void Update(float /*realDelta*/) {}

    void SetMessageSink(MessageSink sink) { sink_ = std::move(sink); }

protected:
    void Post(const std::string& method, const std::string& arg) {
        if (sink_) sink_(method, arg);
    }

private:
    MessageSink sink_;
};

// Answers 0 and "" and never sends a message: the game stays playable without any SDK.
class NullSdk : public NativeSdk {
public:
    void CallStatic(const std::string&, const SdkArgs&) override {}
    int CallStaticReturnInt(const std::string&, const SdkArgs&) override { return 0; }
    std::string CallStaticReturnStr(const std::string&, const SdkArgs&) override { return ""; }
};

}  // namespace scrivel
