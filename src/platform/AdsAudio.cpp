#include "platform/AdsAudio.h"

#include "engine/core/Engine.h"

namespace scrivel {

bool AdsAudio::IsEffectOn() { return engine::Engine::Get().prefs().GetInt("effect_on", 1) == 1; }
void AdsAudio::StopAllEffects() {}
void AdsAudio::PauseAllMusic() {}
void AdsAudio::ResumeAllMusic() {}

}  // namespace scrivel
