#pragma once
#include <functional>

namespace scrivel {

// Who else hears a native message: the remote-config manager registers itself here when it starts,
// so the bridge does not depend on the game's data layer.
class NativeMessageHooks {
public:
    static void SetRemoteConfigListener(std::function<void()> listener);
    static void RemoteConfigReceived();
};

}  // namespace scrivel
