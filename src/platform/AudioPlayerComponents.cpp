/*
 * Ties each audio component class to a text name in the caller's registry and keeps no state.
 */
#include "platform/AudioPlayerComponents.h"

#include "platform/AudioData.h"
#include "platform/AudioPlayer.h"

namespace scrivel {

void RegisterAudioPlayerComponents(engine::ComponentRegistry& registry) {
    registry.Register<AudioPlayer>("AudioPlayer");
    registry.Register<AudioData>("AudioData");
}

}  // namespace scrivel
