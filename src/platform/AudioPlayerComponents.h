#pragma once
#include "engine/core/ComponentRegistry.h"

namespace scrivel {

// Registers the audio player's component types: "AudioPlayer" and "AudioData".
void RegisterAudioPlayerComponents(engine::ComponentRegistry& registry);

}  // namespace scrivel
