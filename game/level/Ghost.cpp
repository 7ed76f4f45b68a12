#include "game/level/Ghost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "game/level/GameManager.h"

namespace game {

engine::Ref<Ghost> Ghost::Instance;

namespace {

// Frames either side of the ghost's own that give its heading, and the least distance between
// them that turns it: a run standing still keeps facing where it went last.
constexpr long kHeadingFrames = 6;
constexpr float kHeadingMetres = 0.05f;
constexpr engine::Color kGhostColour{0.55f, 0.85f, 1.0f, 0.35f};
constexpr engine::Color kAheadColour{0.35f, 0.9f, 0.45f, 1};
constexpr engine::Color kBehindColour{1.0f, 0.4f, 0.35f, 1};

const engine::BoxCollider* BodyBox(const engine::Object& bus) {
    for (const engine::BoxCollider* box : bus.GetComponentsInChildren<engine::BoxCollider>(true))
        if (!box->isTrigger) return box;
    return nullptr;
}

}  // namespace

void Ghost::Awake() {
    Instance = this;
}

engine::Vector3 Ghost::PositionAt(float seconds) const {
    if (path.empty()) return {};
    const long last = static_cast<long>(path.size()) - 1;
    const long frame = std::lround(std::max(seconds, 0.0f) / frameTime);
    return path[static_cast<std::size_t>(std::clamp(frame, 0L, last))];
}

float Ghost::SecondsNearest(engine::Vector3 point) const {
    std::size_t nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < path.size(); ++i) {
        const float d = (path[i] - point).sqrMagnitude();
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return static_cast<float>(nearest) * frameTime;
}

void Ghost::Update() {
    const GameManager* manager = GameManager::Instance.get();
    if (!manager || path.empty()) return;
    const float seconds = manager->attemptSeconds();
    const engine::Vector3 here = PositionAt(seconds);
    const float span = static_cast<float>(kHeadingFrames) * frameTime;
    engine::Vector3 along = PositionAt(seconds + span) - PositionAt(seconds - span);
    along.y = 0;
    if (along.magnitude() > kHeadingMetres) heading_ = along.normalized();
    transform().SetPositionAndRotation(here, engine::Quaternion::LookRotation(heading_));
    if (deltaText && deltaShownAt_ >= 0 &&
        engine().time().time - deltaShownAt_ > static_cast<double>(deltaSeconds)) {
        deltaText->text.clear();
        deltaShownAt_ = -1;
    }
}

void Ghost::PassCheckpoint(engine::Vector3 bus, float seconds) {
    if (!deltaText || path.empty()) return;
    const float delta = seconds - SecondsNearest(bus);
    deltaText->text = DeltaText(delta);
    deltaText->color = delta <= 0 ? kAheadColour : kBehindColour;
    deltaShownAt_ = engine().time().time;
}

std::string Ghost::DeltaText(float seconds) {
    const float hundredths = std::round(seconds * 100) / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%c%.2f s", hundredths <= 0 ? '-' : '+',
                  static_cast<double>(std::fabs(hundredths)));
    return text;
}

Ghost* AddGhost(engine::Engine& engine, std::vector<engine::Vector3> path, float frameTime) {
    const GameManager* manager = GameManager::Instance.get();
    if (path.size() < 2 || !(frameTime > 0) || !manager || !manager->myCar) return nullptr;
    engine::Object& object = engine.CreateObject("Ghost");
    auto& renderer = object.AddComponent<engine::Renderer>();
    renderer.shape = engine::RenderShape::Box;
    renderer.color = kGhostColour;
    if (const engine::BoxCollider* box = BodyBox(*manager->myCar)) {
        renderer.size = box->size;
        renderer.center = box->center;
        if (&box->gameObject() != manager->myCar.get())
            renderer.center += box->transform().localPosition();
    }
    auto& ghost = object.AddComponent<Ghost>();
    ghost.path = std::move(path);
    ghost.frameTime = frameTime;
    if (engine::Object* text = engine.FindIncludingInactive("GhostDelta"))
        ghost.deltaText = text->GetComponent<engine::Text>();
    object.transform().SetPosition(ghost.path.front());
    return &ghost;
}

}  // namespace game
