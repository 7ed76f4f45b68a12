/*
 * Handles passengers around a stop: which figures appear, how they walk, and how they get on and
 * off the bus. ParkingBay decides when the bus is standing and opens its door; Boarding and
 * Alighting move people only while that holds. A seat's active flag is the record of whether it is
 * taken, so getting on hides a waiting figure and shows a seated one, and getting off does the
 * reverse. Walkers head for marker objects whose positions they read anew each frame.
 */
#include "game/level/Passengers.h"

#include <cmath>
#include <string_view>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/flow/Tags.h"
#include "game/level/GameManager.h"
#include "kit/SpeedUnits.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void StartAnimator(const engine::Ref<engine::Object>& door) {
    if (!door) return;
    if (auto* animator = door->GetComponent<engine::Animator>()) animator->SetEnabled(true);
}

engine::Object* PlayersBus() {
    return GameManager::Instance ? GameManager::Instance->myCar.get() : nullptr;
}

float SpeedKmh(const engine::Object& bus) {
    const auto* body = bus.GetComponent<engine::Rigidbody>();
    // A bus without a body counts as standing still.
    return body ? body->velocity().magnitude() * kit::kKmhPerMs : 0.0f;
}

}  // namespace

void randompickup::Awake() {
    Show(pickupChar11, false);
    Show(pickupChar12, false);
    Show(pickupChar21, false);
    Show(pickupChar22, false);
    engine::Random& random = engine().random();
    if (engine().prefs().GetInt(keys::SelectLevel) < SecondMixFromLevel) {
        const int r = random.Range(0, 5);
        Show(pickupChar11, true);
        Show(r <= 1 ? pickupChar21 : pickupChar22, true);
        return;
    }
    const int r = random.Range(0, 10);
    Show(r <= 4 ? pickupChar11 : pickupChar12, true);
    // One draw settles both figures: 0 to 2 shows 11 with 21, 3 and 4 show 11 with 22, 5 and 6
    // show 12 with 21, and higher draws show 12 with 22.
    Show(r <= 2 || r == 5 || r == 6 ? pickupChar21 : pickupChar22, true);
}

void randomselection::Awake() {
    Show(G1, false);
    Show(B1, false);
    Show(sitchar1, false);
    Show(sitchar2, false);
    const int r = engine().random().Range(0, 10);
    Show(r <= 2 || r == 5 || r == 6 ? G1 : B1, true);
    Show(r <= 4 ? sitchar1 : sitchar2, true);
}

void personController::Start() {
    myAnim = GetComponent<engine::Animator>();
    InPos = engine().Find("InPos");
}

void personController::Update() {
    if (!InPos) return;
    const engine::Vector3 target = InPos->transform().position();
    engine::Transform& self = transform();
    if (self.position() == target) return;
    self.SetPosition(engine::MoveTowards(self.position(), target, WalkSpeed * time().deltaTime));
}

void personController::levelcomplete() {
    if (!myAnim) return;
    myAnim->SetBool("DriveCar", false);
    myAnim->SetBool("getDown", true);
}

void DropCharMove::Start() {
    OutPos = engine().Find("outPos");
    Invoke(&DropCharMove::enbleMove, StartDelay);
}

void DropCharMove::enbleMove() {
    movetoTarget = true;
}

void DropCharMove::Update() {
    if (!movetoTarget || !OutPos) return;
    const engine::Vector3 target = OutPos->transform().position();
    engine::Transform& self = transform();
    self.SetPosition(engine::MoveTowards(self.position(), target, WalkSpeed * time().deltaTime));
    self.LookAt(target);
}

void DoorOpen::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(tags::Player)) return;
    StartAnimator(door1);
    StartAnimator(door2);
}

void BusDoor::Start() {
    // The leaf must be in its shut place here, as both ends of the slide are measured from it.
    if (leaf) shut_ = leaf->transform().localPosition();
}

void BusDoor::Update() {
    if (!leaf) return;
    const engine::Vector3 target = open ? shut_ - engine::Vector3{0, 0, Travel} : shut_;
    engine::Transform& t = leaf->transform();
    t.SetLocalPosition(
        engine::MoveTowards(t.localPosition(), target, SlideSpeed * time().deltaTime));
}

BusDoor* ParkingBay::door() const {
    engine::Object* bus = PlayersBus();
    engine::Object* door = bus ? bus->FindChild("BusDoor") : nullptr;
    return door ? door->GetComponent<BusDoor>() : nullptr;
}

bool ParkingBay::DoorInside(const engine::Transform& door) const {
    const engine::Vector3 local = transform().InverseTransformPoint(door.position());
    constexpr float kBelowRoad = 1.0f;  // a door sits a little above the road, never far below
    // Width and length are centred on the bay while height runs up from it: with a size.x of 4, a
    // door up to 2 to either side is inside.
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.z) <= size.z / 2 &&
           local.y >= -kBelowRoad && local.y <= size.y;
}

void ParkingBay::Update() {
    engine::Object* bus = PlayersBus();
    BusDoor* busDoor = door();
    if (!bus || !busDoor) return;
    const engine::Vector3 way = bus->transform().forward();
    // Only the direction along the ground counts, so the pitch of the bus on a slope does not
    // spoil the angle.
    const float heading = engine::Angle(engine::Vector3{way.x, 0, way.z}, transform().forward());
    const bool slowInBay =
        DoorInside(busDoor->transform()) && heading <= MaxHeading && SpeedKmh(*bus) < StopSpeed;
    // One frame outside the bay, askew or too fast restarts the wait from zero.
    slowFor_ = slowInBay ? slowFor_ + time().deltaTime : 0.0f;
    const bool standing = slowFor_ >= StopSeconds;
    // The door is told only when the state flips, so a bay the bus is not in does not keep
    // shutting a door that another bay opened.
    if (standing != standing_) busDoor->open = standing;
    standing_ = standing;
}

void Boarding::Start() {
    // Saved before Update moves the marker to the door, since this is where it returns whenever
    // the bus is not standing.
    if (InPos) kerb_ = InPos->transform().position();
}

void Boarding::Update() {
    if (!InPos) return;
    const BusDoor* door = bay && bay->busStanding() ? bay->door() : nullptr;
    if (!door) {
        InPos->transform().SetPosition(kerb_);
        return;
    }
    const engine::Vector3 at = door->transform().position();
    InPos->transform().SetPosition(at);
    engine::Object* bus = PlayersBus();
    for (const engine::Ref<engine::Object>& passenger : passengers) {
        if (!passenger || !passenger->activeSelf()) continue;
        if (engine::Distance(passenger->transform().position(), at) > BoardReach) continue;
        // Activating the seat below makes the next search pass over it, so several passengers can
        // board in one frame.
        engine::Object* seat = bus ? FirstSeat(*bus, false) : nullptr;
        if (!seat) return;  // a full bus leaves the rest waiting
        passenger->SetActive(false);
        seat->SetActive(true);
    }
}

void Alighting::Update() {
    const BusDoor* door = bay && bay->busStanding() ? bay->door() : nullptr;
    engine::Object* bus = PlayersBus();
    if (!door || !bus) return;
    const engine::Transform& at = door->transform();
    while (off_ < passengers.size()) {
        engine::Object* seat = FirstSeat(*bus, true);
        // Both checks come before the seat is emptied, so nobody leaves it without a figure to set
        // down.
        if (!seat || !passengers[off_]) return;
        seat->SetActive(false);
        engine::Object& passenger = *passengers[off_];
        // off_ outlives the frame and counts those already out, so the first stands at the door
        // and the third two spacings behind it.
        const float behind = Spacing * static_cast<float>(off_);
        passenger.transform().SetPosition(at.position() - bus->transform().forward() * behind);
        passenger.SetActive(true);
        ++off_;
    }
}

engine::Object* FirstSeat(engine::Object& bus, bool taken) {
    for (int i = 0; i < bus.childCount(); ++i) {
        engine::Object& child = bus.child(i);
        if (std::string_view(child.name()).starts_with(kSeatPrefix) && child.activeSelf() == taken)
            return &child;
    }
    return nullptr;
}

}  // namespace game
