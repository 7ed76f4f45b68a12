#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/audio/Audio.h"

namespace game::content {

// The game's own music, composed here rather than loaded: a calm loop for the menus and a
// livelier one for the levels, each eight bars of pad chords, a bass and a lead, made the same
// every time at whatever sample rate the front-end plays at.
enum class MusicTrack { Menus, Levels };

// The track's length in seconds: a whole number of bars, so that it loops on the beat.
float MusicSeconds(MusicTrack track);
// Mono samples in [-1, 1], MusicSeconds long; the end runs into the start without a click.
std::vector<float> ComposeMusic(MusicTrack track, int sampleRate);
// The track as a clip that renders itself ("MenuMusic", "LevelMusic"): one per track for the
// process, so a front-end renders it once.
engine::AudioClipRef MusicClip(MusicTrack track);

// Plays the track for the scene now loaded, a level's in the level scenes and the menus' in every
// other, looping, not placed in the world, and well under the engine sounds: at the stored music
// volume, read every frame, so a change on the settings page is heard at once. When the scene
// calls for the other track, the one playing fades out first (in real time, so a paused game
// fades too). Each track has a source of its own from the start, so a front-end makes both
// clips before either is heard. The sound toggle and sound volume act on it with everything
// else, through the master volume.
class MusicPlayer : public engine::Component {
public:
    static constexpr float MenuLevel = 0.35f;   // the source's volume at full music volume
    static constexpr float LevelLevel = 0.12f;  // under the engine, the wind and the crashes
    static constexpr float FadeSeconds = 0.4f;

    void Awake() override;
    void Update() override;
    const engine::AudioSource* source(MusicTrack track) const;

private:
    engine::AudioSource& Source(MusicTrack track);
    float VolumeOf(MusicTrack track) const;

    engine::Ref<engine::AudioSource> menus_, levels_;
    float fade_ = 1;  // share of the volume of a track fading out for the other
};

}  // namespace game::content
