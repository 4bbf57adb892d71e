/*
 * Holds one remote-config callback for the whole process; setting another replaces it, and an
 * empty one clears it.
 */
#include "platform/NativeMessageHooks.h"

#include "engine/core/Log.h"

namespace scrivel {
namespace {
std::function<void()>& Listener() {
    // Built on first use, so static initialisation order does not matter.
    static std::function<void()> listener;
    return listener;
}
}  // namespace

void NativeMessageHooks::SetRemoteConfigListener(std::function<void()> listener) { Listener() = std::move(listener); }

void NativeMessageHooks::RemoteConfigReceived() {
    if (Listener())
        Listener()();
    else
        engine::Log::Info("NativeCallBack onRemoteConfigReceived (nobody listens yet)");
}

}  // namespace scrivel
