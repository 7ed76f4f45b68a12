// The first level's course as the level scene lays it out: a straight deck 12 m wide and 400 m
// long from z = -10, its top at y = 10, the finish trigger across it at z = 370.
#include "VehicleFixture.h"

namespace vehicletest {

class FinishLine : public engine::Component {
public:
    double reachedAt = -1;  // game time the bus's body entered, s
    void OnTriggerEnter(engine::Collider& other) override {
        if (reachedAt < 0 && other.gameObject().CompareTag("Player")) reachedAt = time().time;
    }
};

class CourseTest : public DriveTest {
protected:
    FinishLine* finish = nullptr;

    void LoadCourse(const game::BusSpec& design) {
        Load([this, design](engine::Engine& e) {
            engine::Object& deck = e.CreateObject("Deck");
            auto& road = deck.AddComponent<engine::BoxCollider>();
            road.center = {0, kDeckTop - 0.5f, 190};
            road.size = {12, 1, 400};
            engine::Object& line = e.CreateObject("Finish");
            auto& trigger = line.AddComponent<engine::BoxCollider>();
            trigger.center = {0, kDeckTop + 3, 370};
            trigger.size = {12, 6, 4};
            trigger.isTrigger = true;
            finish = &line.AddComponent<FinishLine>();
            car = &game::SetUpBus(NewBusRoot(e, {0, kDeckTop, 0}), design);
        });
    }
};

TEST_F(CourseTest, EveryBusDrivesFromTheSpawnPointIntoTheFinishWithHeldPedals) {
    for (int bus = 0; bus < 12; bus += 11) {  // the lightest and the heaviest
        const game::BusSpec design = game::BusSpecForMass(11000 + 500.0f * static_cast<float>(bus));
        LoadCourse(design);
        kit::InputSource::Of(engine).ReleaseScripted();
        Hold(kit::ScriptedAxis::Throttle, 1);
        const double start = engine.time().time;
        float lowest = position().y;
        float widest = 0;
        for (int i = 0; i < 60 * 50 && finish->reachedAt < 0; ++i) {
            Steps(1);
            lowest = std::min(lowest, position().y);
            widest = std::max(widest, std::abs(position().x));
        }
        ASSERT_GE(finish->reachedAt, 0) << design.mass << " kg";
        EXPECT_LT(finish->reachedAt - start, 45) << design.mass << " kg";
        EXPECT_GT(lowest, kDeckTop - 0.1f) << design.mass << " kg";  // never left the deck
        EXPECT_LT(widest, 1) << design.mass << " kg";
        EXPECT_TRUE(car->isGrounded);
    }
}

}  // namespace vehicletest
