// Driver inputs: the six driving values of every frame and the extra controls of the selected
// controller type.
#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/PortableMath.h"
#include "engine/Ui.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/AiCar.h"
#include "kit/InputSource.h"
#include "kit/SpeedUnits.h"
#include "kit/WheelComponent.h"

namespace game {

namespace {

// A semi-automatic box counts as manual here, just as in AutomaticReverse.
bool AutomaticMode(const AiCar& car) {
    return car.automaticGear() && !car.semiAutomaticGear;
}

// A page or an ad over the level covers the on-screen pedals and takes the keys.
bool ControlsCovered(const engine::Engine& engine) {
    return engine::TopModalPage(engine) || engine.paused();
}

}  // namespace

// Chooses who supplies the driving values. An externally controlled car matches no branch and
// keeps what its controller has set, but the limits at the end apply to it as well.
void AiCar::Inputs() {
    if (canControl && !externalController && ControlsCovered(engine())) {
        DriverInputs::Release(0);
    } else if (canControl && !externalController) {
        // The steering limit uses the speed and steerAngle that Engine last set, so it follows the
        // physics steps rather than the frame.
        inputs = &kit::InputSource::Of(engine()).GetInputs(engine().input(), time().deltaTime,
                                                           AssistedSteerLimit());
        DriverInputs::Read(*inputs, AutomaticMode(*this), direction == 1, changingGear || cutGas,
                           cutGas, !TorkSettings().useAutomaticClutch);
        // Called only in this branch, so that keys pressed under a page, or with the car out of
        // the driver's hands, do not switch lights, engine or gears.
        GetExternalInputs();
    } else if (!externalController) {
        DriverInputs::Release(1);
    }
    DriverInputs::Limit(fuelInput <= 0, changingGear || cutGas, !useNOS || NoS < 5, driftAngle);
}

// The steered wheels turn by a mean of about 1.04 times the steering limit at full input (the
// Ackermann factors); a bicycle of the bus's wheelbase at that angle turns at v^2 tan(angle) / L.
float AiCar::AssistedSteerLimit() const {
    constexpr float kMeanWheelShare =
        kit::WheelComponent::kSteerScale *
        (kit::WheelComponent::kOuterWheelFactor + kit::WheelComponent::kInnerWheelFactor) / 2;
    const float metresPerSecond = speed / kit::kKmhPerMs;
    // Measured along the vehicle between the left wheels, which assumes that both positions are
    // given relative to the same parent.
    const float wheelbase = std::fabs(FrontLeftWheelCollider->transform().localPosition().z -
                                      RearLeftWheelCollider->transform().localPosition().z);
    const float fullLock = steerAngle * kMeanWheelShare * engine::kDeg2Rad;
    // Near standstill the division by the squared speed would grow without bound, and with no lock
    // or wheelbase there is nothing to work out, so steering stays unlimited.
    if (metresPerSecond < 1 || fullLock <= 0 || wheelbase <= 0) return 1;
    // The turning formula above solved for the angle. With 0.5 g, a wheelbase of 6 and 20 m/s it
    // is atan(29.43 / 400), about 0.073 rad; against a steerAngle of 30, a full lock of about
    // 0.545 rad, the limit is about 0.135.
    const float wanted = engine::portable::Atan(assistedSteerLateralG * 9.81f * wheelbase /
                                                (metresPerSecond * metresPerSecond));
    // Slow driving asks for more than the full lock, hence the cap at 1. The floor leaves a little
    // steering at any speed.
    return std::clamp(wanted / fullLock, 0.01f, 1.0f);
}

void AiCar::GetExternalInputs() {
    using kit::InputSource;
    const kit::VehicleSettings& settings = TorkSettings();
    const engine::Input& input = engine().input();
    switch (settings.controllerType) {
        case kit::ControllerType::Keyboard: {
            if (InputSource::GetKeyDown(input, settings.lowBeamHeadlightsKB))
                lowBeamHeadLightsOn = !lowBeamHeadLightsOn;
            // High beam lasts as long as the key is held, unlike the low beam above, which changes
            // over at each press.
            if (InputSource::GetKeyDown(input, settings.highBeamHeadlightsKB))
                highBeamHeadLightsOn = true;
            else if (InputSource::GetKeyUp(input, settings.highBeamHeadlightsKB))
                highBeamHeadLightsOn = false;
            if (InputSource::GetKeyDown(input, settings.startEngineKB)) KillOrStartEngine();
            if (InputSource::GetKeyDown(input, settings.trailerAttachDetach)) DetachTrailer();
            if (InputSource::GetKeyDown(input, settings.rightIndicatorKB))
                indicatorsOn = DriverInputs::Toggled(indicatorsOn, IndicatorsOn::Right);
            if (InputSource::GetKeyDown(input, settings.leftIndicatorKB))
                indicatorsOn = DriverInputs::Toggled(indicatorsOn, IndicatorsOn::Left);
            if (InputSource::GetKeyDown(input, settings.hazardIndicatorKB))
                indicatorsOn = DriverInputs::Toggled(indicatorsOn, IndicatorsOn::All);
            // Held like the high beam: neutral lasts only from press to release.
            if (InputSource::GetKeyDown(input, settings.NGear)) NGear = true;
            if (InputSource::GetKeyUp(input, settings.NGear)) NGear = false;
            if (!automaticGear()) {
                if (InputSource::GetKeyDown(input, settings.shiftGearUp)) GearShiftUp();
                if (InputSource::GetKeyDown(input, settings.shiftGearDown)) GearShiftDown();
            }
            break;
        }
        case kit::ControllerType::XBox360One:
        case kit::ControllerType::PS4: {
            // Both pads share the code below and differ in their bindings, apart from the hazard
            // axis, which is read on the PS4 pad only.
            const bool ps4 = settings.controllerType == kit::ControllerType::PS4;
            const kit::GamepadBindings& pad = ps4 ? settings.PS4Input : settings.Xbox360OneInput;
            if (InputSource::GetButtonDown(input, pad.lowBeamHeadlightsKB))
                lowBeamHeadLightsOn = !lowBeamHeadLightsOn;
            if (InputSource::GetButtonDown(input, pad.highBeamHeadlightsKB))
                highBeamHeadLightsOn = true;
            else if (InputSource::GetButtonUp(input, pad.highBeamHeadlightsKB))
                highBeamHeadLightsOn = false;
            if (InputSource::GetButtonDown(input, pad.startEngineKB)) KillOrStartEngine();
            if (InputSource::GetButtonDown(input, pad.trailerAttachDetach)) DetachTrailer();
            // The axis sets the indicators afresh on each call, so they go out when it returns to
            // the middle, where the keyboard toggles them: -0.7 gives left, 0.3 gives off. The
            // hazard axis is tested first and wins over either side.
            const float side = InputSource::GetAxis(input, pad.indicatorKB);
            if (ps4 && !pad.hazardIndicatorKB.empty() &&
                InputSource::GetAxis(input, pad.hazardIndicatorKB) >= 0.5f)
                indicatorsOn = IndicatorsOn::All;
            else if (side >= 0.5f)
                indicatorsOn = IndicatorsOn::Right;
            else if (side <= -0.5f)
                indicatorsOn = IndicatorsOn::Left;
            else
                indicatorsOn = IndicatorsOn::Off;
            if (!automaticGear()) {
                if (InputSource::GetButtonDown(input, pad.shiftGearUp)) GearShiftUp();
                if (InputSource::GetButtonDown(input, pad.shiftGearDown)) GearShiftDown();
            }
            break;
        }
        // These types have no extra controls to read here; only permanentGas below still applies.
        case kit::ControllerType::Mobile:
        case kit::ControllerType::LogitechSteeringWheel:
        case kit::ControllerType::Custom:
        case kit::ControllerType::Scripted:
            break;
    }
    // Comes after the pedals have been read, so it overrides them, but before Inputs applies its
    // limits, which still hold for this throttle.
    if (permanentGas) throttleInput = 1;
}

// The three go together: the throttle is forced only through Inputs, which needs canControl, and
// the kinematic body keeps that throttle from driving the car off. Ending the preview also takes
// control away, so a caller that wants to drive must set it again.
void AiCar::PreviewSmokeParticle(bool state) {
    canControl = state;
    permanentGas = state;
    rigid->isKinematic = state;
}

}  // namespace game
