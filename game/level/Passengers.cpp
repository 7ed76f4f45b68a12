/*
 * Sets up and moves the passengers of a level. The two random classes hide all alternatives in
 * Awake and then show one of each pair. The walkers look up their target object by name in Start
 * and step towards its current position in Update, standing still if none was found. DoorOpen acts
 * on its trigger alone.
 */
#include "game/level/Passengers.h"

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void StartAnimator(const engine::Ref<engine::Object>& door) {
    if (!door) return;
    if (auto* animator = door->GetComponent<engine::Animator>()) animator->SetEnabled(true);
}

}  // namespace

void randompickup::Awake() {
    Show(pickupChar11, false);
    Show(pickupChar12, false);
    Show(pickupChar21, false);
    Show(pickupChar22, false);
    engine::Random& random = engine().random();
    if (engine().prefs().GetInt(keys::SelectLevel) < SecondMixFromLevel) {
        // Here the first passenger is fixed and r picks only the second: 0 and 1 give
        // pickupChar21, higher values pickupChar22.
        const int r = random.Range(0, 5);
        Show(pickupChar11, true);
        Show(r <= 1 ? pickupChar21 : pickupChar22, true);
        return;
    }
    // One draw settles both passengers, and the split ranges reach all four pairs: 0 to 2 gives 11
    // with 21, 3 and 4 give 11 with 22, 5 and 6 give 12 with 21, higher values give 12 with 22.
    const int r = random.Range(0, 10);
    Show(r <= 4 ? pickupChar11 : pickupChar12, true);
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
    // Scaling by frame time keeps the pace independent of the frame rate: a 0.02 s frame allows
    // 0.05 units.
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
    if (!other.gameObject().CompareTag("Player")) return;
    StartAnimator(door1);
    StartAnimator(door2);
}

}  // namespace game
