/*
 * Ties the type name "AudioSource" in a component registry to the AudioSourceComponent class.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSourceComponent.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<AudioSourceComponent>("AudioSource");
}

}  // namespace engine
