#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/content/Autopilot.h"
#include "game/content/DrivingLine.h"
#include "game/level/PreLf.h"
#include "kit/InputSource.h"
#include "kit/VehicleCamera.h"
#include "kit/VehicleSettings.h"
#include "level/LevelFixture.h"

namespace {

using engine::Vector3;

// A point inside a box collider, a few centimetres of its skin aside.
bool Inside(const engine::BoxCollider& box, Vector3 point) {
    const Vector3 local = box.transform().InverseTransformPoint(point) - box.center;
    const Vector3 half = box.size * 0.5f - Vector3{0.05f, 0.05f, 0.05f};
    return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
}

// The follow camera of the level scene, watched frame by frame on the chosen course: its eye and
// its look-at point must never be inside the course's solids or the bus, and the line between
// them must be clear of the course, or the front-end would pull the view in.
struct CameraView : leveltest::LevelFixture {
    kit::VehicleCamera& camera() { return *Named("MainCamera").GetComponent<kit::VehicleCamera>(); }
    // The solid boxes of the shown course, the ground and the moving obstacles among them.
    std::vector<const engine::BoxCollider*> Solids() {
        std::vector<const engine::BoxCollider*> solids;
        engine.ForEachObject([&](engine::Object& object) {
            if (!object.activeInHierarchy()) return;
            const auto* box = object.GetComponent<engine::BoxCollider>();
            if (box && !box->isTrigger && box->attachedRigidbody() != &body())
                solids.push_back(box);
        });
        return solids;
    }
    // What is wrong with the view now, or "".
    std::string Fault(const std::vector<const engine::BoxCollider*>& solids) {
        const Vector3 eye = camera().transform().position(), focus = camera().focus();
        for (const engine::BoxCollider* box : solids) {
            if (Inside(*box, eye))
                return "eye inside " + box->gameObject().name() + " focus " +
                       std::to_string(focus.x) + "," + std::to_string(focus.y) + "," +
                       std::to_string(focus.z);
            if (Inside(*box, focus)) return "look-at point inside " + box->gameObject().name();
        }
        if (kit::InsideBody(bus(), eye, 0.1f)) return "eye inside the bus";
        if (kit::InsideBody(bus(), focus, 0.1f)) return "look-at point inside the bus";
        if (std::string shown = BusInFrame(eye); !shown.empty()) return shown;
        engine::RaycastHit hit;
        const Vector3 out = eye - focus;
        if (engine.physics().Raycast(focus, out, out.magnitude(), hit, engine::kAllLayers, false,
                                     &body()))
            return "view blocked by " + hit.collider->gameObject().name();
        return "";
    }
    // A view whose eye has closed on its look-at point (a probe stopped at once by the course
    // under the point) looks along no line at all: it shows the course's underside or the bus's
    // roof, but no point of it is inside anything. The bus must be ahead of the eye, in the
    // frame and not too near.
    std::string BusInFrame(Vector3 eye) {
        const Vector3 focus = camera().focus();
        if ((eye - focus).magnitude() < kNearest) return "eye on the look-at point";
        const Vector3 middle = bus().transform().position() + Vector3{0, 1.5f, 0};
        const Vector3 toBus = middle - eye;
        if (toBus.magnitude() < kNearest) return "eye at the bus";
        // In the frame of a 16:9 screen, the narrowest the game is played on.
        const Vector3 seen = camera().transform().InverseTransformPoint(middle);
        const float tanHalf = std::tan(0.5f * camera().GetComponent<engine::Camera>()->fieldOfView *
                                       engine::kDeg2Rad);
        if (seen.z <= 0 || std::abs(seen.y) > seen.z * tanHalf ||
            std::abs(seen.x) > seen.z * tanHalf * 16 / 9)
            return "bus out of the frame, seen at " + std::to_string(seen.x) + ", " +
                   std::to_string(seen.y) + ", " + std::to_string(seen.z);
        return "";
    }
    static constexpr float kNearest = 4;  // m from the eye to the look-at point or the bus
    // Runs `seconds` of frames, checking the view in each; the first fault, with where.
    std::string Watch(float seconds) {
        const auto solids = Solids();
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            engine.Tick(kDt);
            if (std::string fault = Fault(solids); !fault.empty()) return fault + " " + Where();
        }
        return "";
    }
    std::string Where() {
        const Vector3 at = bus().transform().position(), eye = camera().transform().position();
        return "(bus at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
               std::to_string(at.z) + "; eye at " + std::to_string(eye.x) + ", " +
               std::to_string(eye.y) + ", " + std::to_string(eye.z) + ")";
    }
    float FlatDistance() {
        Vector3 d = camera().transform().position() - bus().transform().position();
        d.y = 0;
        return d.magnitude();
    }
    int Checkpoints() {
        int n = 0;
        while (Shown("SavePoint" + std::to_string(n + 1))) ++n;
        return n;
    }
};

struct CameraOnCourse : CameraView, ::testing::TestWithParam<int> {};

// Along the whole driving line, kickers, flights and landings included, the chase view stays
// clear of the course and of the bus.
TEST_P(CameraOnCourse, TheChaseViewStaysClearAlongTheWholeLine) {
    Open(GetParam(), 0);
    auto& pilot = bus().AddComponent<game::content::Autopilot>();
    pilot.line =
        Named("Level" + std::to_string(GetParam() + 1)).GetComponent<game::content::DrivingLine>();
    const auto solids = Solids();
    while (!Shown("LevelCompletePage") && !Shown("PreLfPage") && gm().time > 1) {
        engine.Tick(kDt);
        const std::string fault = Fault(solids);
        ASSERT_EQ(fault, "") << Where();
    }
    EXPECT_TRUE(Shown("LevelCompletePage")) << Where();
}

// After a fall and a continue from every checkpoint, the view is at once behind the bus where it
// belongs, never in the checkpoint's gate or in the bus; and a bus backing up from there stays
// whole in the frame, the eye kept at its distance.
TEST_P(CameraOnCourse, AfterAContinueFromEveryCheckpointAndBackingUpTheViewIsClear) {
    Open(GetParam(), 0);
    const int checkpoints = Checkpoints();
    ASSERT_GE(checkpoints, 2);
    for (int n = 1; n <= checkpoints; ++n) {
        const std::string name = "SavePoint" + std::to_string(n);
        SCOPED_TRACE(name);
        PlaceOn(name, -3);
        ASSERT_EQ(Watch(0.5f), "");
        Place(InFallZone() + Vector3{0, 6, 0});
        ASSERT_TRUE(RunUntilShown("PreLfPage", 5));
        ASSERT_EQ(Watch(1.5f), "");
        Named("PreLfPage").GetComponent<game::PreLf>()->TestContinueGame();
        const auto* gate = Named(name).GetComponent<engine::BoxCollider>();
        for (int i = 0; i < 90; ++i) {
            ASSERT_EQ(Watch(kDt), "");
            EXPECT_FALSE(Inside(*gate, camera().transform().position())) << Where();
            EXPECT_GT(FlatDistance(), camera().distance * 0.9f) << Where();
        }
        kit::VehicleSettings::Of(engine).controllerType = kit::ControllerType::Scripted;
        kit::InputSource::Of(engine).SetScripted(kit::ScriptedAxis::Brake, 1);
        for (int i = 0; i < 180; ++i) {
            ASSERT_EQ(Watch(kDt), "");
            EXPECT_GT(FlatDistance(), camera().distance * 0.9f) << Where();
        }
        kit::InputSource::Of(engine).ReleaseScripted();
    }
}

// A bus left on its side at every checkpoint is put back on its wheels (lifted and turned
// upright in one frame); the view stays clear through the wait, the put-back and after it.
TEST_P(CameraOnCourse, AnOverturnedBusPutBackOnItsWheelsStaysInAClearView) {
    Open(GetParam(), 0);
    const int checkpoints = Checkpoints();
    for (int n = 1; n <= checkpoints; ++n) {
        const std::string name = "SavePoint" + std::to_string(n);
        SCOPED_TRACE(name);
        const engine::Transform& mark = Named(name).transform();
        Place(OnRoad(mark, {0, 2, -3}), mark.rotation() * engine::Quaternion::Euler(0, 0, 90));
        ASSERT_EQ(Watch(0.5f), "");
        const float lying = bus().transform().eulerAngles().z;
        ASSERT_TRUE(lying > 60 && lying < 300) << "not left on its side";
        double upright = 0;
        while (upright < 1.5) {
            ASSERT_EQ(Watch(kDt), "");
            const float roll = bus().transform().eulerAngles().z;
            upright = (roll < 30 || roll > 330) ? upright + kDt : 0;
            ASSERT_LT(engine.time().time, 60) << "never put back";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, CameraOnCourse, ::testing::Range(0, 10));

}  // namespace
