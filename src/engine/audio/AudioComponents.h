#pragma once
#include "engine/core/ComponentRegistry.h"

namespace engine {

// Registers the audio component types prefabs can name: "AudioSource".
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
