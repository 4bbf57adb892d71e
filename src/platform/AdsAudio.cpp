/*
 * Forwards each call to the AudioPlayer singleton and keeps no state; pausing and resuming act on
 * music, stopping on effects.
 */
#include "platform/AdsAudio.h"

#include "platform/AudioPlayer.h"

namespace scrivel {

bool AdsAudio::IsEffectOn() {
    return AudioPlayer::Instance()->IsEffectOn();
}
void AdsAudio::StopAllEffects() {
    AudioPlayer::Instance()->StopAllEffects();
}
void AdsAudio::PauseAllMusic() {
    AudioPlayer::Instance()->PauseMusics();
}
void AdsAudio::ResumeAllMusic() {
    AudioPlayer::Instance()->ResumeMusics();
}

}  // namespace scrivel
