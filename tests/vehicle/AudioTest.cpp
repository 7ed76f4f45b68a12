/*
 * Checks a vehicle's sounds by loading a car or bus, setting its state and reading volume, pitch
 * and playback from its audio sources. The engine tests choose the layer layout before loading,
 * then set engine speed and throttle by hand and call the sound update directly, so no physics
 * step alters the inputs in between. Other tests run steps where starting, stopping or falling
 * matters. The landing tests drop a bus onto a deck and use the appearance of its crash sound as
 * the sign of an impact.
 */
#include <memory>

#include "VehicleFixture.h"

namespace vehicletest {

using game::AiCar;

// The tests tell clips apart by name or by pointer, so no sound data is needed.
engine::AudioClipRef Clip(const char* name) {
    return std::make_shared<const engine::AudioClip>(engine::AudioClip{name, 2});
}

class AudioTest : public DriveTest {
protected:
    // All four clips are set for every type, so a missing source is due to the type and not to a
    // missing clip. `more` runs last and can override any of this; it is tested first because
    // calling an empty std::function throws.
    void LoadWith(AiCar::AudioType type, std::function<void(AiCar&)> more = {}) {
        LoadCar([type, more](AiCar& a) {
            a.audioType = type;
            a.engineClipHigh = Clip("High");
            a.engineClipMed = Clip("Medium");
            a.engineClipLow = Clip("Low");
            a.engineClipIdle = Clip("Idle");
            if (more) more(a);
        });
    }
    void Level(float rpm, float throttle) {
        car->engineRPM = rpm;
        car->throttleInput = throttle;
        car->EngineSounds();
    }
    // Gives null for a source that was not created, which the tests of absent sources rely on.
    engine::Object* Source(const char* name) const {
        return car->gameObject().FindChild(std::string("All Audio Sources/") + name);
    }
};

TEST_F(AudioTest, OneSourceCrossFadesByThrottleAndPitchesByEngineSpeed) {
    LoadWith(AiCar::AudioType::OneSource);
    // Throttle splits the sound between the on and the off source: all of the 0.85 goes to one at
    // full throttle and to the other at none.
    Level(3500, 1);
    EXPECT_FLOAT_EQ(car->engineSoundHigh->volume, 0.85f);
    EXPECT_FLOAT_EQ(car->engineSoundHighOff->volume, 0);
    Level(3500, 0);
    EXPECT_FLOAT_EQ(car->engineSoundHigh->volume, 0);
    EXPECT_FLOAT_EQ(car->engineSoundHighOff->volume, 0.85f);
    struct Case {
        float rpm, pitch, idle;
    };
    // Pitch is 0.75 + rpm / 7000 and idle volume 0.85 * (1 - rpm / 7000): at 1000 rpm that gives
    // 0.893 and 0.729. Both stop changing at 7000, so 7400 sounds the same.
    for (const Case c : {Case{0, 0.75f, 0.85f}, Case{1000, 0.893f, 0.729f},
                         Case{3500, 1.25f, 0.425f}, Case{7000, 1.75f, 0}, Case{7400, 1.75f, 0}}) {
        Level(c.rpm, 0.5f);
        EXPECT_NEAR(car->engineSoundHigh->pitch, c.pitch, 1e-3f) << c.rpm;
        EXPECT_NEAR(car->engineSoundHighOff->pitch, c.pitch, 1e-3f);
        EXPECT_NEAR(car->engineSoundIdle->pitch, c.pitch, 1e-3f);
        EXPECT_NEAR(car->engineSoundIdle->volume, c.idle, 1e-3f) << c.rpm;
    }
    car->KillEngine();
    // Engine speed and throttle are still given, so the zeros come from the killed engine and not
    // from its inputs.
    Level(1000, 0.5f);
    EXPECT_EQ(car->engineSoundHigh->pitch, 0);
    EXPECT_EQ(car->engineSoundIdle->pitch, 0);
    EXPECT_EQ(car->engineSoundIdle->volume, 0);
}

TEST_F(AudioTest, LayerCurvesOfTwoAndThreeSources) {
    struct Case {
        float rpm;
        float low, medium, high;
    };
    // Below 3500 rpm, with x = rpm / 3500, low follows x and medium -0.5 + 1.5x. At 1000 rpm
    // medium would be about -0.07 and is held at 0. From 3500 on other curves apply, hence the
    // drop of medium from nearly 0.85 at 3499 to 0.6375 at 3500, while high only begins to rise.
    // Beyond 7000 nothing changes.
    const Case cases[] = {
        {1000, 0.85f * (1000 / 3500.0f), 0, 0},
        {3499, 0.85f * (3499 / 3500.0f), 0.85f * (-0.5f + 1.5f * 3499 / 3500.0f), 0},
        {3500, 0.85f * 0.625f, 0.85f * 0.75f, 0},
        {7000, 0.2125f, 0.425f, 0.85f},
        {7500, 0.2125f, 0.425f, 0.85f},
    };
    LoadWith(AiCar::AudioType::ThreeSource);
    for (const Case& c : cases) {
        // A throttle of 0.6 gives the on layers 0.6 of their curve and the off layers the
        // remaining 0.4: high at 7000 rpm is 0.51 on and 0.34 off.
        Level(c.rpm, 0.6f);
        EXPECT_NEAR(car->engineSoundLow->volume, c.low * 0.6f, 1e-4f) << c.rpm;
        EXPECT_NEAR(car->engineSoundMed->volume, c.medium * 0.6f, 1e-4f) << c.rpm;
        EXPECT_NEAR(car->engineSoundHigh->volume, c.high * 0.6f, 1e-4f) << c.rpm;
        EXPECT_NEAR(car->engineSoundLowOff->volume, c.low * 0.4f, 1e-4f);
        EXPECT_NEAR(car->engineSoundMedOff->volume, c.medium * 0.4f, 1e-4f);
        EXPECT_NEAR(car->engineSoundHighOff->volume, c.high * 0.4f, 1e-4f);
    }
    LoadWith(AiCar::AudioType::TwoSource);
    EXPECT_FALSE(car->engineSoundMed);
    Level(1000, 1);
    // Low follows the same curve as with three sources: 0.85 * 1000 / 3500 is about 0.243, here at
    // full throttle.
    EXPECT_NEAR(car->engineSoundLow->volume, 0.243f, 1e-3f);
    EXPECT_EQ(car->engineSoundHigh->volume, 0);
}

TEST_F(AudioTest, SourcesOfEachTypeWithTheirNamesAndFilters) {
    struct Case {
        AiCar::AudioType type;
        std::vector<const char*> present, absent;
    };
    using T = AiCar::AudioType;
    const Case cases[] = {
        {T::OneSource,
         {"Engine Sound High AudioSource", "Engine Sound High Off AudioSource"},
         {"Engine Sound Low AudioSource", "Engine Sound Medium AudioSource"}},
        {T::TwoSource,
         {"Engine Sound High AudioSource", "Engine Sound Low AudioSource",
          "Engine Sound Low Off AudioSource"},
         {"Engine Sound Medium AudioSource"}},
        {T::ThreeSource,
         {"Engine Sound Medium AudioSource", "Engine Sound Medium Off AudioSource"},
         {}},
        {T::Off, {}, {"Engine Sound High AudioSource", "Engine Sound High Off AudioSource"}},
    };
    for (const Case& c : cases) {
        LoadWith(c.type);
        for (const char* name : c.present) EXPECT_NE(Source(name), nullptr) << name;
        for (const char* name : c.absent) EXPECT_EQ(Source(name), nullptr) << name;
        // These four exist whatever the type, even with the engine layers off.
        for (const char* always : {"Engine Sound Idle AudioSource", "Reverse Sound AudioSource",
                                   "Wind Sound AudioSource", "Brake Sound AudioSource"})
            EXPECT_NE(Source(always), nullptr) << always;
        // Neither boost is switched on here, so their sources must be missing.
        EXPECT_EQ(Source("NOS Sound AudioSource"), nullptr);
        EXPECT_EQ(Source("Turbo Sound AudioSource"), nullptr);
    }
    LoadWith(T::OneSource);
    // Without a clip of its own, the off source plays the on clip through a low-pass filter, which
    // makes it duller.
    engine::Object* off = Source("Engine Sound High Off AudioSource");
    ASSERT_NE(off->GetComponent<engine::AudioLowPassFilter>(), nullptr);
    EXPECT_EQ(off->GetComponent<engine::AudioLowPassFilter>()->cutoffFrequency, 3000);
    EXPECT_EQ(car->engineSoundHighOff->clip, car->engineClipHigh);
    // The reversing source exists from the start but waits, while the wind source already plays
    // and is only levelled later.
    EXPECT_FALSE(car->reversingSound->isPlaying());
    EXPECT_TRUE(car->windSound->isPlaying());
    EXPECT_EQ(car->windSound->gameObject().transform().localPosition(), car->windSoundPosition);
    EXPECT_EQ(car->brakeSound->gameObject().transform().localPosition(), engine::Vector3::zero());

    // With automatic creation off, the car's own off clip is used as it is, without the filter.
    LoadWith(T::OneSource, [](AiCar& a) {
        a.autoCreateEngineOffSounds = false;
        a.engineClipHighOff = Clip("HighOff");
    });
    EXPECT_EQ(car->engineSoundHighOff->clip->name, "HighOff");
    EXPECT_EQ(
        Source("Engine Sound High Off AudioSource")->GetComponent<engine::AudioLowPassFilter>(),
        nullptr);
}

TEST_F(AudioTest, BoostSourcesExistOnlyForTheirBoost) {
    LoadWith(AiCar::AudioType::OneSource, [](AiCar& a) { a.useTurbo = true; });
    EXPECT_EQ(Source("NOS Sound AudioSource"), nullptr);
    // Either boost brings this source, so it is here without NOS as well; the two sources above
    // and below belong to one boost each.
    ASSERT_NE(Source("NOS Blow"), nullptr);
    engine::Object* turbo = Source("Turbo Sound AudioSource");
    ASSERT_NE(turbo, nullptr);
    EXPECT_EQ(turbo->GetComponent<engine::AudioHighPassFilter>()->cutoffFrequency, 10000);
    EXPECT_EQ(turbo->GetComponent<engine::AudioHighPassFilter>()->highpassResonanceQ, 10);
    LoadWith(AiCar::AudioType::OneSource, [](AiCar& a) { a.useNOS = true; });
    EXPECT_NE(Source("NOS Sound AudioSource"), nullptr);
    EXPECT_NE(Source("NOS Blow"), nullptr);
    EXPECT_EQ(Source("Turbo Sound AudioSource"), nullptr);
}

TEST_F(AudioTest, WithoutEngineLayersTheIdleSourcePlaysSilentlyAndIsNeverLevelled) {
    LoadWith(AiCar::AudioType::Off);
    Steps(5);
    EXPECT_TRUE(car->engineSoundIdle->isPlaying());
    // The pitch of 1 shows that the engine update leaves this source alone: it would otherwise
    // follow engine speed, from 0.75 at 0 rpm.
    EXPECT_EQ(car->engineSoundIdle->volume, 0);
    EXPECT_EQ(car->engineSoundIdle->pitch, 1);
}

TEST_F(AudioTest, AStoppedLayerIsRestartedByTheNextStep) {
    LoadWith(AiCar::AudioType::TwoSource);
    // Stopped behind the car's back, so one step has to notice by itself that the sources no
    // longer play.
    car->engineSoundLow->Stop();
    car->engineSoundIdle->Stop();
    Steps(1);
    EXPECT_TRUE(car->engineSoundLow->isPlaying());
    EXPECT_TRUE(car->engineSoundIdle->isPlaying());
}

TEST_F(AudioTest, WindRisesWithSpeedAndItsPitchWanders) {
    LoadWith(AiCar::AudioType::OneSource);
    // The share is speed / 300, held at 1: 150 gives half the greatest volume, and 400 no more
    // than 300.
    for (const auto& [speed, share] :
         {std::pair{0.0f, 0.0f}, {150.0f, 0.5f}, {300.0f, 1.0f}, {400.0f, 1.0f}}) {
        car->speed = speed;
        car->Audio();
        EXPECT_FLOAT_EQ(car->windSound->volume, share * settings().maxWindSoundVolume) << speed;
        // The pitch varies from call to call, so only its range can be checked.
        EXPECT_GE(car->windSound->pitch, 0.9f);
        EXPECT_LE(car->windSound->pitch, 1.0f);
    }
}

TEST_F(AudioTest, BrakeNoiseNeedsForwardGearBrakedFrontWheelsAndRolling) {
    LoadWith(AiCar::AudioType::OneSource);
    Hold(kit::ScriptedAxis::Throttle, 1);
    // The noise needs a turning wheel, so the car is driven until one turns faster than 60 rpm;
    // the test ends here if that takes over 5 s.
    ASSERT_GT(
        SecondsUntil([this] { return car->FrontLeftWheelCollider->wheelCollider().rpm() > 60; }, 5),
        0);
    auto& left = car->FrontLeftWheelCollider->wheelCollider();
    auto& right = car->FrontRightWheelCollider->wheelCollider();
    // Written straight to the wheels and followed by Audio without a step, so the car's own brake
    // control cannot overwrite it. Volume follows the share of full brake torque, so half the
    // torque gives half the volume.
    left.brakeTorque = right.brakeTorque = car->brakeTorque;
    car->Audio();
    EXPECT_FLOAT_EQ(car->brakeSound->volume, settings().maxBrakeSoundVolume);
    left.brakeTorque = right.brakeTorque = car->brakeTorque / 2;
    car->Audio();
    EXPECT_FLOAT_EQ(car->brakeSound->volume, settings().maxBrakeSoundVolume / 2);
    // The wheels still turn under half the brake torque, so only the gear can silence the noise.
    for (int direction : {-1, 0}) {
        car->direction = direction;
        car->Audio();
        EXPECT_EQ(car->brakeSound->volume, 0) << direction;
    }
}

TEST_F(AudioTest, BrakeNoiseIsSilentOnAStandingWheel) {
    LoadWith(AiCar::AudioType::OneSource);
    Steps(3);
    auto& left = car->FrontLeftWheelCollider->wheelCollider();
    auto& right = car->FrontRightWheelCollider->wheelCollider();
    // Full braking in the gear the car starts in leaves the missing rotation as the reason for
    // silence. The tolerance allows for a wheel that still creeps a little after three steps.
    left.brakeTorque = right.brakeTorque = car->brakeTorque;
    car->Audio();
    EXPECT_NEAR(car->brakeSound->volume, 0, 1e-3f);
}

}  // namespace vehicletest

namespace vehicletest {

// A bus dropped onto the road: a landing from height plays the crash sound, the louder the
// faster it fell, over the falls a player meets: a drop off a kerb is quiet, a jump's landing
// (about 12 m/s) plainly louder but well short of a wreck, and only a fall from about 20 m plays
// at full volume. Settling onto the wheels from a few centimetres, or being held up and put down
// again, plays nothing.
TEST_F(DriveTest, ALandingFromHeightPlaysTheCrashSoundByItsSpeed) {
    struct Case {
        const char* what;
        float height;           // m above the road
        float lowest, highest;  // the volume's range, of the most; both 0 for silence
    };
    // Impact speed grows as the square root of twice gravity times height: 7.3 m gives about 12
    // m/s at 9.81 m/s², 25 m about 22 m/s.
    const Case cases[] = {
        {"settling onto the wheels", 0.1f, 0, 0}, {"a drop off a kerb", 0.8f, 0.25f, 0.4f},
        {"a drop of a floor", 2.5f, 0.4f, 0.5f},  {"a jump's landing", 7.3f, 0.55f, 0.75f},
        {"a fall from a bridge", 25, 1, 1},
    };
    // Carries the volume of the previous fall, so the cases must stay sorted by height; starting
    // at 0 also demands that the first audible one is above silence.
    float lastVolume = 0;
    for (const Case& c : cases) {
        // Every case loads a scene anew, so a crash sound from an earlier fall cannot be taken for
        // this one's.
        Load([this, c](engine::Engine& e) {
            game::BuildDeck(e);
            car = &game::SetUpBus(NewBusRoot(e, {0, kDeckTop + c.height, 0}));
        });
        // -1 stands for no crash sound yet. The loop ends at the first one, so a later bounce
        // cannot replace the volume of the landing.
        float volume = -1;
        for (int i = 0; i < 150 && volume < 0; ++i) {
            Steps(1);
            if (car->crashSound) volume = car->crashSound->volume;
        }
        if (c.highest == 0) {
            // Silence means that no crash sound appeared in all 150 steps, not one of volume 0.
            EXPECT_LT(volume, 0) << c.what;
            continue;
        }
        EXPECT_GT(volume, lastVolume) << c.what;
        EXPECT_GE(volume, c.lowest * settings().maxCrashSoundVolume) << c.what;
        EXPECT_LE(volume, c.highest * settings().maxCrashSoundVolume) << c.what;
        lastVolume = volume;
    }
}

// The impact is the speed into the ground: a bus flying down along a road that falls away at 20
// degrees lands softly on it, though it falls faster than one that lands from the same flight
// on a level road.
TEST_F(DriveTest, ALandingOnARoadFallingAwayWithTheFlightIsSofter) {
    constexpr float kPitch = 20;
    // 15 m/s at 20 degrees down is about 5.1 m/s of fall and 14.1 m/s forward, parallel to the
    // sloping road, so at first none of it points into that road.
    const engine::Vector3 flight = engine::Vector3{0, -std::sin(kPitch * engine::kDeg2Rad),
                                                   std::cos(kPitch * engine::kDeg2Rad)} *
                                   15;
    // Flies the bus onto a road of the given pitch and returns the crash volume, 0 if none came,
    // with the greatest falling speed before it.
    auto land = [this, flight](float pitch) {
        game::DeckSpec deck;
        // A negative grade lets the road fall away along +z, the way the bus flies; a pitch of 0
        // gives a level road.
        deck.grade = -std::tan(pitch * engine::kDeg2Rad);
        Load([this, deck, pitch](engine::Engine& e) {
            game::BuildDeck(e, deck);
            // The start height is taken from the deck at the same z, so both flights begin 1.5 m
            // above their road, and the rotation below sets the bus parallel to it.
            engine::Object& root = NewBusRoot(e, {0, game::DeckHeightAt(deck, -100) + 1.5f, -100});
            root.transform().SetRotation(engine::Quaternion::Euler(pitch, 0, 0));
            car = &game::SetUpBus(root);
        });
        car->rigid->SetVelocity(flight);
        float fall = 0;
        for (int i = 0; i < 150 && !car->crashSound; ++i) {
            // Read before the step, because the step in which the bus lands already changes its
            // velocity.
            fall = std::max(fall, -car->rigid->velocity().y);
            Steps(1);
        }
        return std::pair{car->crashSound ? car->crashSound->volume : 0.0f, fall};
    };
    const auto [level, levelFall] = land(0);
    const auto [slope, slopeFall] = land(kPitch);
    // Makes the comparison count: the bus on the slope must really fall at least 2 m/s faster, or
    // a softer sound would prove nothing.
    EXPECT_GT(slopeFall, levelFall + 2);
    EXPECT_GT(level, 0);
    EXPECT_LT(slope, level * 0.85f) << "falling " << slopeFall << " m/s onto the slope, "
                                    << levelFall << " m/s onto the level road";
}

TEST_F(DriveTest, ABodyHeldUpAndPutDownLandsSilently) {
    Load([this](engine::Engine& e) {
        game::BuildDeck(e);
        car = &game::SetUpBus(NewBusRoot(e, {0, kDeckTop + 8, 0}));
    });
    // In 0.8 s it drops about 3.1 m of its 8 m, so it is still in the air.
    Seconds(0.8f);  // falling at about 8 m/s
    // A fall this fast would be heard on landing, so the silence at the end is not due to a gentle
    // drop.
    ASSERT_GT(-car->landingVelocity.y, 6);
    // A kinematic body is moved by hand and not by gravity. The second spent held on the road has
    // to clear the recorded falling speed, or the contact after release would sound like the end
    // of the old fall.
    car->rigid->isKinematic = true;  // a put-back on a checkpoint
    car->transform().SetPosition({0, kDeckTop, 0});
    Seconds(1);
    car->rigid->isKinematic = false;
    Seconds(1);
    // The crash source is missing altogether, so no impact was counted at any time, neither on
    // being put down nor on release.
    EXPECT_FALSE(car->crashSound);
}

}  // namespace vehicletest
