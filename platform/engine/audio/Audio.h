#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

// A sound the game can play; front-ends synthesise or load the samples by name, unless the clip
// makes its own: `render` gives its mono samples in [-1, 1] at the front-end's sample rate, as
// many as `length` seconds take. Nothing headless calls it.
struct AudioClip {
    std::string name;
    float length = 1;  // seconds at pitch 1
    std::function<std::vector<float>(int sampleRate)> render = {};
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// A named group sources are routed through (the game's mixer groups).
struct AudioMixerGroup {
    std::string name;
};

// What the engine's listener hears: every source through the master volume, nothing while the
// game is paused. Each engine has its own (Engine::audioListener).
struct AudioListener {
    float volume = 1;  // master volume, [0, 1]
    bool pause = false;
};

// A playing sound's state. The engine advances playback in game time; a front-end renders it.
// A source that is not looping stops at the end of its clip (and, with destroyWhenFinished,
// destroys its object).
class AudioSource : public Component {
public:
    AudioClipRef clip;
    const AudioMixerGroup* outputAudioMixerGroup = nullptr;
    float volume = 1;  // [0, 1]
    float pitch = 1;   // playback speed factor
    bool loop = false;
    bool playOnAwake = true;
    float minDistance = 1;    // m, full volume inside
    float maxDistance = 500;  // m
    float spatialBlend = 1;   // 0 = 2D, 1 = 3D
    bool mute = false;
    bool destroyWhenFinished = false;

    bool isPlaying() const { return playing_; }
    float time() const { return time_; }  // seconds into the clip
    void Play();
    void Stop();
    void Pause() { playing_ = false; }
    // Plays a clip once on top of what this source plays; counted for tests and front-ends.
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1);
    int oneShotCount() const { return oneShots_; }
    const AudioClipRef& lastOneShot() const { return lastOneShot_; }

    void Awake() override;
    void Update() override;

private:
    bool playing_ = false;
    float time_ = 0;
    int oneShots_ = 0;
    AudioClipRef lastOneShot_;
};

// Filters a front-end applies to the source on the same object.
class AudioLowPassFilter : public Component {
public:
    float cutoffFrequency = 5000;  // Hz
    float lowpassResonanceQ = 1;
};

class AudioHighPassFilter : public Component {
public:
    float cutoffFrequency = 5000;  // Hz
    float highpassResonanceQ = 1;
};

}  // namespace engine
