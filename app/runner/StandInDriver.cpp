#include "runner/StandInDriver.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/Scenes.h"
#include "game/level/GameManager.h"

namespace runner {

namespace {

bool Shown(const engine::Ref<engine::Object>& page) {
    return page && page->activeInHierarchy();
}

// The middle of the active level's finish trigger.
bool FinishPoint(const engine::Engine& engine, engine::Vector3& point) {
    const engine::Object* finish = engine.Find("Finish");
    const auto* box = finish ? finish->GetComponent<engine::BoxCollider>() : nullptr;
    if (!box) return false;
    point = finish->transform().TransformPoint(box->center);
    return true;
}

}  // namespace

bool StandInDriver::LevelIsPlaying() const {
    const auto& gm = game::GameManager::Instance;
    if (engine_.activeScene().name != game::scenes::InGame || !gm || !gm->myCar) return false;
    if (engine_.time().timeScale <= 0) return false;
    return !Shown(gm->LevelCompletePage) && !Shown(gm->PreLfPage) && !Shown(gm->LevelFailPage) &&
           !Shown(gm->PausePage);
}

// The commanded speed is the driver's own, not the measured one, so that the deck's friction
// between frames does not hold the bus back; it starts again from rest whenever it lets go.
void StandInDriver::BeforeFrame(float dt) {
    engine::Rigidbody* body = nullptr;
    engine::Vector3 target;
    if (LevelIsPlaying())
        body = game::GameManager::Instance->myCar->GetComponent<engine::Rigidbody>();
    if (!body || body->isKinematic || !FinishPoint(engine_, target)) {
        speed_ = 0;
        return;
    }

    const engine::Vector3 position = body->position();
    engine::Vector3 heading{target.x - position.x, 0, target.z - position.z};
    if (heading.sqrMagnitude() < 1e-4f) return;
    heading = heading.normalized();
    speed_ = std::min(CruiseSpeed, speed_ + Acceleration * dt);
    body->SetVelocity({heading.x * speed_, body->velocity().y, heading.z * speed_});
    // Pedals do not tip a bus: the stand-in keeps it level as it slides on its deck.
    body->SetAngularVelocity({});
}

}  // namespace runner
