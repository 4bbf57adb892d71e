#pragma once

namespace scrivel {

// What the ads manager asks of the audio player while an ad covers the screen.
class AdsAudio {
public:
    static bool IsEffectOn();
    static void StopAllEffects();
    static void PauseAllMusic();
    static void ResumeAllMusic();
};

}  // namespace scrivel
