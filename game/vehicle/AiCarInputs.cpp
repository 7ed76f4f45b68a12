// Driver inputs: the six driving values of every frame and the extra controls of the selected
// controller type.
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/AiCar.h"
#include "kit/InputSource.h"

namespace game {

namespace {

bool AutomaticMode(AiCar& car) {
    return car.automaticGear() && !car.semiAutomaticGear;
}

// A page or an ad over the level covers the on-screen pedals and takes the keys.
bool ControlsCovered(const engine::Engine& engine) {
    return engine::TopModalPage(engine) || engine.paused();
}

}  // namespace

void AiCar::Inputs() {
    if (canControl && !externalController && ControlsCovered(engine())) {
        throttleInput = 0;
        brakeInput = 0;
        steerInput = 0;
        handbrakeInput = 0;
        boostInput = 0;
    } else if (canControl && !externalController) {
        inputs = &kit::InputSource::Of(engine()).GetInputs(engine().input());
        const bool blocked = changingGear || cutGas;
        if (!AutomaticMode(*this)) {
            throttleInput = blocked ? 0.0f : inputs->throttle;
            brakeInput = engine::Clamp01(inputs->brake);
        } else {
            // Out of a forward gear the pedals swap: the accelerator brakes, the brake drives.
            const bool forward = direction == 1;
            throttleInput =
                blocked ? 0.0f : engine::Clamp01(forward ? inputs->throttle : inputs->brake);
            brakeInput =
                cutGas ? 0.0f : engine::Clamp01(forward ? inputs->brake : inputs->throttle);
        }
        steerInput = inputs->steer;
        boostInput = inputs->boost;
        handbrakeInput = inputs->handbrake;
        if (!TorkSettings().useAutomaticClutch) clutchInput = inputs->clutch;
        GetExternalInputs();
    } else if (!externalController) {
        throttleInput = 0;
        brakeInput = 0;
        steerInput = 0;
        handbrakeInput = 1;
        boostInput = 0;
    }
    if (fuelInput <= 0) throttleInput = 0;
    if (changingGear || cutGas) throttleInput = 0;
    if (!useNOS || NoS < 5 || throttleInput < 0.75f) boostInput = 0;
    if (useCounterSteering) steerInput += driftAngle * counterSteeringFactor;
    throttleInput = engine::Clamp01(throttleInput);
    brakeInput = engine::Clamp01(brakeInput);
    steerInput = engine::Clamp(steerInput, -1.0f, 1.0f);
    boostInput = engine::Clamp01(boostInput);
    handbrakeInput = engine::Clamp01(handbrakeInput);
}

namespace {

AiCar::IndicatorsOn Toggled(AiCar::IndicatorsOn current, AiCar::IndicatorsOn pressed) {
    return current == pressed ? AiCar::IndicatorsOn::Off : pressed;
}

}  // namespace

void AiCar::GetExternalInputs() {
    using kit::InputSource;
    const kit::VehicleSettings& settings = TorkSettings();
    const engine::Input& input = engine().input();
    auto toggleEngine = [this] {
        if (engineRunning) {
            fuelInput = 0;
            engineRunning = false;
        } else {
            StartEngine();
        }
    };

    switch (settings.controllerType) {
        case kit::ControllerType::Keyboard: {
            if (InputSource::GetKeyDown(input, settings.lowBeamHeadlightsKB))
                lowBeamHeadLightsOn = !lowBeamHeadLightsOn;
            if (InputSource::GetKeyDown(input, settings.highBeamHeadlightsKB))
                highBeamHeadLightsOn = true;
            else if (InputSource::GetKeyUp(input, settings.highBeamHeadlightsKB))
                highBeamHeadLightsOn = false;
            if (InputSource::GetKeyDown(input, settings.startEngineKB)) toggleEngine();
            if (InputSource::GetKeyDown(input, settings.trailerAttachDetach)) DetachTrailer();
            if (InputSource::GetKeyDown(input, settings.rightIndicatorKB))
                indicatorsOn = Toggled(indicatorsOn, IndicatorsOn::Right);
            if (InputSource::GetKeyDown(input, settings.leftIndicatorKB))
                indicatorsOn = Toggled(indicatorsOn, IndicatorsOn::Left);
            if (InputSource::GetKeyDown(input, settings.hazardIndicatorKB))
                indicatorsOn = Toggled(indicatorsOn, IndicatorsOn::All);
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
            const bool ps4 = settings.controllerType == kit::ControllerType::PS4;
            const kit::GamepadBindings& pad = ps4 ? settings.PS4Input : settings.Xbox360OneInput;
            if (InputSource::GetButtonDown(input, pad.lowBeamHeadlightsKB))
                lowBeamHeadLightsOn = !lowBeamHeadLightsOn;
            if (InputSource::GetButtonDown(input, pad.highBeamHeadlightsKB))
                highBeamHeadLightsOn = true;
            else if (InputSource::GetButtonUp(input, pad.highBeamHeadlightsKB))
                highBeamHeadLightsOn = false;
            if (InputSource::GetButtonDown(input, pad.startEngineKB)) toggleEngine();
            if (InputSource::GetButtonDown(input, pad.trailerAttachDetach)) DetachTrailer();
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
        case kit::ControllerType::Mobile:
        case kit::ControllerType::LogitechSteeringWheel:
        case kit::ControllerType::Custom:
        case kit::ControllerType::Scripted:
            break;
    }
    if (permanentGas) throttleInput = 1;
}

void AiCar::PreviewSmokeParticle(bool state) {
    canControl = state;
    permanentGas = state;
    rigid->isKinematic = state;
}

}  // namespace game
