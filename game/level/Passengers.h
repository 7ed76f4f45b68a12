#pragma once

#include <string_view>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Math.h"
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

// The bus's passenger door, on the right of its body by the front: the point passengers board
// and leave at. Its leaf slides back along the body while `open` is set and shuts again after.
class BusDoor : public engine::Component {
public:
    static constexpr float Travel = 1.1f;      // metres the leaf slides open
    static constexpr float SlideSpeed = 2.2f;  // metres per second

    bool open = false;
    engine::Ref<engine::Object> leaf;

    void Start() override;
    void Update() override;

private:
    engine::Vector3 shut_;
};

// A parking bay on the road beside a passenger stop. The player's bus stands in it once its door
// is inside the bay's box, it heads the bay's way and it has been slower than 3 km/h for 1 s; its
// door is open for as long as it stands there.
class ParkingBay : public engine::Component {
public:
    static constexpr float StopSpeed = 3.0f;    // km/h
    static constexpr float StopSeconds = 1.0f;  // below StopSpeed before the bus stands
    static constexpr float MaxHeading = 30.0f;  // degrees between the bus's way and the bay's

    engine::Vector3 size;  // the box standing on the bay's position: width, height, length

    void Update() override;
    bool busStanding() const { return standing_; }
    // Where the bus's door is, while the level has a bus with one.
    BusDoor* door() const;

private:
    bool DoorInside(const engine::Transform& door) const;

    float slowFor_ = 0;
    bool standing_ = false;
};

// The pick-up stop: while the bus stands in its bay, the boarding point "InPos" follows the bus's
// door, so the waiting passengers walk to it; one who reaches the door boards: hidden, with the
// bus's next free seat shown. Otherwise "InPos" stays at the kerb, where they wait.
class Boarding : public engine::Component {
public:
    static constexpr float BoardReach = 0.3f;  // metres from the door that count as there

    engine::Ref<ParkingBay> bay;
    engine::Ref<engine::Object> InPos;
    std::vector<engine::Ref<engine::Object>> passengers;

    void Start() override;
    void Update() override;

private:
    engine::Vector3 kerb_;
};

// The drop-off stop: once the bus stands in its bay, every seated passenger gets off: the seat is
// hidden and one of the stop's passengers appears at the door, from where it walks to "outPos".
class Alighting : public engine::Component {
public:
    static constexpr float Spacing = 0.8f;  // metres between passengers leaving together

    engine::Ref<ParkingBay> bay;
    std::vector<engine::Ref<engine::Object>> passengers;  // hidden until they get off

    void Update() override;

private:
    std::size_t off_ = 0;  // passengers already off
};

// The bus's seats are its children named kSeatPrefix and a number from 1: "Seat1", "Seat2", ...
inline constexpr std::string_view kSeatPrefix = "Seat";

// The first of the bus's seats (a seated passenger each, hidden while the seat is free) that is
// taken, or free; null when there is none.
engine::Object* FirstSeat(engine::Object& bus, bool taken);

}  // namespace game
