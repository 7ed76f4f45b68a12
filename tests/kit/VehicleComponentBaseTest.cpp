/*
 * Checks the helpers that create audio sources and filters for a vehicle. NewAudioSource puts each
 * source on its own named object inside one container under the vehicle. Its last three flags
 * choose looping, playing at once and removal after the clip. The filter helpers extend the object
 * of an existing source, so the source has to be made first.
 */
#include <memory>

#include "KitFixture.h"
#include "engine/Object.h"
#include "kit/VehicleComponentBase.h"

namespace {

using kit::VehicleComponentBase;

// The length is what counts here: it decides when a one-shot source is removed.
engine::AudioClipRef Clip(float seconds) {
    return std::make_shared<const engine::AudioClip>(engine::AudioClip{"clip", seconds});
}

class AudioBaseTest : public kittest::KitTest {
protected:
    engine::Object* vehicle = nullptr;
    engine::AudioMixerGroup mixer{"Vehicles"};

    AudioBaseTest() {
        Load([this](engine::Engine& e) { vehicle = &e.CreateObject("Vehicle"); });
    }
};

TEST_F(AudioBaseTest, SourcesLiveOnNamedObjectsInOneContainer) {
    auto& first =
        VehicleComponentBase::NewAudioSource(&mixer, *vehicle, engine::Vector3{0, 1, 2}, "Engine",
                                             5, 50, 0.5f, Clip(2), true, true, false);
    // The missing offset leaves the local position at zero, and the null mixer leaves the source
    // without a group.
    auto& second = VehicleComponentBase::NewAudioSource(nullptr, *vehicle, std::nullopt, "Brake", 1,
                                                        10, 0, Clip(2), true, false, false);
    engine::Object* container = vehicle->FindChild(VehicleComponentBase::kAudioContainerName);
    ASSERT_NE(container, nullptr);
    // The second call reuses the container made by the first, so the vehicle has one child and the
    // container two.
    EXPECT_EQ(vehicle->childCount(), 1);
    EXPECT_EQ(container->childCount(), 2);
    EXPECT_EQ(&first.gameObject(), container->FindChild("Engine"));
    EXPECT_EQ(first.gameObject().transform().localPosition(), (engine::Vector3{0, 1, 2}));
    EXPECT_EQ(second.gameObject().transform().localPosition(), engine::Vector3::zero());
    EXPECT_EQ(first.outputAudioMixerGroup, &mixer);
    EXPECT_EQ(second.outputAudioMixerGroup, nullptr);
    EXPECT_EQ(first.minDistance, 5);
    EXPECT_EQ(first.maxDistance, 50);
    EXPECT_EQ(first.volume, 0.5f);
    EXPECT_TRUE(first.loop);
    EXPECT_TRUE(first.isPlaying());
    EXPECT_FALSE(second.isPlaying());
    Steps(3);
    EXPECT_FALSE(second.isPlaying());  // it does not start on its own when it wakes
}

TEST_F(AudioBaseTest, AOneShotGoesWhenItsClipEndsOrAtOnceWithoutAClip) {
    // Held as a Ref because the source destroys its own object, after which a plain reference
    // would dangle.
    engine::Ref<engine::AudioSource> shot = &VehicleComponentBase::NewAudioSource(
        nullptr, *vehicle, std::nullopt, "Shot", 1, 10, 1, Clip(0.1f), false, true, true);
    engine::Ref<engine::AudioSource> silent = &VehicleComponentBase::NewAudioSource(
        nullptr, *vehicle, std::nullopt, "Silent", 1, 10, 1, nullptr, false, true, true);
    // After 0.02 s the 0.1 s clip is still playing, while the source without a clip has nothing to
    // wait for and is gone.
    Steps(1);
    EXPECT_TRUE(shot);
    EXPECT_FALSE(silent);
    // Seven steps in all make 0.14 s, past the end of the 0.1 s clip.
    Steps(6);
    EXPECT_FALSE(shot);
}

TEST_F(AudioBaseTest, FiltersJoinTheSourcesObject) {
    auto& source = VehicleComponentBase::NewAudioSource(nullptr, *vehicle, std::nullopt, "Turbo",
                                                        0.1f, 0.5f, 0, Clip(1), true, true, false);
    auto& high = VehicleComponentBase::NewHighPassFilter(source, 10000, 10);
    auto& low = VehicleComponentBase::NewLowPassFilter(source, 3000);
    EXPECT_EQ(&high.gameObject(), &source.gameObject());
    EXPECT_EQ(high.cutoffFrequency, 10000);
    EXPECT_EQ(high.highpassResonanceQ, 10);
    EXPECT_EQ(low.cutoffFrequency, 3000);
    // Finding the filter through the source's object shows that it was attached there and not to
    // an object of its own.
    EXPECT_EQ(source.gameObject().GetComponent<engine::AudioLowPassFilter>(), &low);
}

}  // namespace
