/*
 * Moves a playing source through its clip by frame time and pitch, then at the end wraps, or stops
 * and may destroy its object.
 */
#include "engine/audio/Audio.h"

#include "engine/Engine.h"

namespace engine {

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    playing_ = clip != nullptr;
    time_ = 0;
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0;
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float /*volumeScale*/) {
    if (!oneShot) return;
    ++oneShots_;
    lastOneShot_ = oneShot;
}

void AudioSource::Update() {
    if (!playing_ || !clip) return;
    time_ += Component::time().deltaTime * pitch;
    if (clip->length <= 0) time_ = 0;  // an empty clip ends at once
    if (time_ < clip->length) return;
    if (loop && clip->length > 0) {
        // Drops whole passes but keeps the overshoot: 5 s into a 2 s clip, two passes go and time_
        // becomes 1.
        time_ -= clip->length * static_cast<float>(static_cast<int>(time_ / clip->length));
        return;
    }
    Stop();
    if (destroyWhenFinished) engine().Destroy(gameObject());
}

}  // namespace engine
