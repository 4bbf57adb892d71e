/*
 * Copies the bound prefab fields into the wrapped source on Awake, then starts and stops it as the
 * component is enabled and disabled.
 */
#include "engine/audio/AudioSourceComponent.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"

namespace engine {

void AudioSourceComponent::BindFields(FieldBinder& b) {
    b.Field("clip", clipPath_);
    b.Field("loop", loopField_);
    b.Field("pitch", pitchField_);
    b.Field("volume", volumeField_);
    b.Field("playOnAwake", playOnAwake);
}

void AudioSourceComponent::Awake() {
    SetLoop(loopField_);
    SetPitch(pitchField_);
    SetVolume(volumeField_);
    // Without an engine there is no resource loader, so the clip stays unset and OnEnable starts
    // nothing.
    if (!clipPath_.empty() && Engine::Exists()) SetClip(Engine::Get().resources().Load<AudioClip>(clipPath_));
}

void AudioSourceComponent::OnEnable() {
    if (playOnAwake && clip()) Play();
}

void AudioSourceComponent::OnDisable() {
    Stop();
}

}  // namespace engine
