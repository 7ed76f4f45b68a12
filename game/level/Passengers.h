#pragma once

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace game {

// Which two passengers wait at a course's pick-up point, drawn once when the level starts; the
// first five levels and the last five have different mixes.
class randompickup : public engine::Component {
public:
    static constexpr int SecondMixFromLevel = 5;

    engine::Ref<engine::Object> pickupChar11, pickupChar12;  // first passenger's alternatives
    engine::Ref<engine::Object> pickupChar21, pickupChar22;  // second passenger's alternatives

    void Awake() override;
};

// Which character stands and which sits, drawn once when the level starts.
class randomselection : public engine::Component {
public:
    engine::Ref<engine::Object> G1, B1;              // two alternative characters
    engine::Ref<engine::Object> sitchar1, sitchar2;  // two alternative seated characters

    void Awake() override;
};

// A passenger walking to the boarding point "InPos", following it wherever it moves.
class personController : public engine::Component {
public:
    static constexpr float WalkSpeed = 2.5f;  // units per second

    engine::Ref<engine::Animator> myAnim;
    engine::Ref<engine::Object> InPos;

    void Start() override;
    void Update() override;
    // Leaves the driving pose and gets down.
    void levelcomplete();
};

// A dropped-off passenger: stands still a moment, then walks to "outPos", facing it.
class DropCharMove : public engine::Component {
public:
    static constexpr float WalkSpeed = 1.8f;   // units per second
    static constexpr float StartDelay = 0.7f;  // seconds before the walk begins

    engine::Ref<engine::Object> OutPos;
    bool movetoTarget = false;

    void Start() override;
    void Update() override;
    void enbleMove();
};

// A door trigger: the player's bus entering it starts both doors' opening animations.
class DoorOpen : public engine::Component {
public:
    engine::Ref<engine::Object> door1, door2;  // each with an animator that starts disabled

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
