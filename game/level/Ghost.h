#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace engine {
class Engine;
}

namespace game {

// The player's best run of the level, driving beside them: a translucent copy of the player's
// bus as it is drawn (body, fittings, door and wheels, in paler colours) that follows the run's
// path by the attempt's game time (so a paused level holds it too), its wheels rolling with it.
// It is drawn only: it has no collider, writes nothing and reads nothing the game plays by. At each
// checkpoint the bus enters, the HUD shows the time gained (green, "-1.25 s") or lost (red, "+0.40
// s") against the run, for a few seconds.
class Ghost : public engine::Component {
public:
    static engine::Ref<Ghost> Instance;

    std::vector<engine::Vector3> path;  // the bus's position after each frame of the run
    float frameTime = 1.0f / 60;        // s, the run's frame time
    engine::Ref<engine::Text> deltaText;
    float deltaSeconds = 3;  // how long the HUD shows a checkpoint's delta

    void Awake() override;
    void Update() override;

    // Where the run was `seconds` into it: the nearest recorded frame, the last after its end.
    engine::Vector3 PositionAt(float seconds) const;
    // The seconds into the run at which it came nearest `point`.
    float SecondsNearest(engine::Vector3 point) const;
    // The bus, at `bus`, entered a checkpoint `seconds` into the attempt.
    void PassCheckpoint(engine::Vector3 bus, float seconds);

    // "-1.25 s" ahead of the run, "+0.40 s" behind it.
    static std::string DeltaText(float seconds);

    // A drawn wheel of the ghost, which rolls about its X axis as the ghost moves.
    void AddWheel(engine::Object& wheel, float radius);

private:
    struct Wheel {
        engine::Ref<engine::Object> object;
        engine::Quaternion rest;
        float radius = 0;
        float degrees = 0;
    };
    void Roll(float metres);

    std::vector<Wheel> wheels_;
    engine::Vector3 heading_{0, 0, 1};
    double deltaShownAt_ = -1;
};

// Adds the ghost of a run to the level scene just loaded, in the likeness of the player's bus. A
// path of fewer than two frames adds nothing.
Ghost* AddGhost(engine::Engine& engine, std::vector<engine::Vector3> path, float frameTime);

}  // namespace game
