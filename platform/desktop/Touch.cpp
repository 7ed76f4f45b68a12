/*
 * Turns SDL mouse and finger events into presses on the pages' buttons and on-screen controls.
 * Handle brings each event to window pixels and passes it to Down, Move or Up, which keep one
 * Press per pointer in presses_. Controls take effect at once through the engine's InputSource,
 * while button clicks gather in clicks_ until TakeClicks hands them over. Forget and ReleaseAll
 * end presses without a click, and Look reports what is pressed or held at the moment.
 */
#include "desktop/Touch.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "kit/InputSource.h"

namespace desktop {

namespace {

// The steering wheel's lock: the turn of the finger round it that steers fully.
constexpr float kWheelLockDegrees = 135;

// Where a point lies round a control's centre: degrees clockwise from straight up.
float DegreesAround(const kit::OnScreenControl& control, float x, float y,
                    const engine::Screen& screen) {
    // Window y grows downwards, so it is subtracted the other way round: a point straight right of
    // the centre gives 90, one straight left -90.
    const Box box = BoxOf(control.gameObject(), screen);
    return std::atan2(x - box.cx(), box.cy() - y) * engine::kRad2Deg;
}

}  // namespace

// Held controls are released through engine_, a reference, so the engine must outlive this object.
Pointers::~Pointers() {
    ReleaseAll();
}

void Pointers::Handle(const SDL_Event& event, const engine::Screen& screen) {
    const auto w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Without the touch-mouse check one finger would press twice, as itself and as the
            // mouse.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                Down(kMousePointer, static_cast<float>(event.button.x),
                     static_cast<float>(event.button.y), screen);
            else
                Up(kMousePointer, static_cast<float>(event.button.x),
                   static_cast<float>(event.button.y), screen);
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            Move(kMousePointer, static_cast<float>(event.motion.x),
                 static_cast<float>(event.motion.y), screen);
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) mouseX_ = mouseY_ = -1;
            return;
        case SDL_FINGERDOWN:
            // SDL gives finger positions as shares of the window: 0.5 across a window 1280 wide is
            // 640.
            Down(event.tfinger.fingerId, event.tfinger.x * w, event.tfinger.y * h, screen);
            return;
        case SDL_FINGERMOTION:
            Move(event.tfinger.fingerId, event.tfinger.x * w, event.tfinger.y * h, screen);
            return;
        case SDL_FINGERUP:
            Up(event.tfinger.fingerId, event.tfinger.x * w, event.tfinger.y * h, screen);
            return;
        default:
            return;
    }
}

Target Pointers::At(float x, float y, const engine::Screen& screen) const {
    return HitTest(CollectPages(engine_), screen, x, y);
}

// The result points into presses_, so it holds only until a press is added or erased; null when
// the pointer presses nothing.
Pointers::Press* Pointers::Find(std::int64_t pointer) {
    for (Press& press : presses_)
        if (press.pointer == pointer) return &press;
    return nullptr;
}

void Pointers::Down(std::int64_t pointer, float x, float y, const engine::Screen& screen) {
    if (pointer == kMousePointer) mouseX_ = x, mouseY_ = y;
    // The negative x ends an earlier press without a click and leaves the mouse position just
    // stored alone.
    Up(pointer, -1, -1, screen);  // a pointer presses one thing at a time
    const Target target = At(x, y, screen);
    Press press{pointer, {}, {}};
    if (target.button && target.button->clickable()) press.button = *target.button;
    if (target.control) {
        press.control = *target.control;
        kit::InputSource::Of(engine_).TouchDown(target.control->control, pointer);
        if (target.control->control == kit::TouchControl::Wheel) {
            press.grabDegrees = DegreesAround(*target.control, x, y, screen);
            press.grabTurn = kit::InputSource::Of(engine_).wheelTurn();
            // Sends the turn the wheel already has, so taking hold does not make it jump.
            kit::InputSource::Of(engine_).TurnWheel(pointer, press.grabTurn);
        }
    }
    if (press.button || press.control) presses_.push_back(std::move(press));
}

void Pointers::TurnWheel(Press& press, float x, float y, const engine::Screen& screen) {
    const float turned =
        std::remainder(DegreesAround(*press.control, x, y, screen) - press.grabDegrees, 360.0f);
    kit::InputSource::Of(engine_).TurnWheel(press.pointer,
                                            press.grabTurn + turned / kWheelLockDegrees);
}

void Pointers::Move(std::int64_t pointer, float x, float y, const engine::Screen& screen) {
    if (pointer == kMousePointer) mouseX_ = x, mouseY_ = y;
    Press* press = Find(pointer);
    if (!press || !press->control) return;
    if (press->control->control == kit::TouchControl::Wheel) return TurnWheel(*press, x, y, screen);
    const Target target = At(x, y, screen);
    // A pointer that slides off onto no control keeps the one it held.
    if (!target.control || target.control == press->control.get()) return;
    press->control = *target.control;
    kit::InputSource::Of(engine_).TouchDown(target.control->control, pointer);
}

void Pointers::Up(std::int64_t pointer, float x, float y, const engine::Screen& screen) {
    if (pointer == kMousePointer && x >= 0) mouseX_ = x, mouseY_ = y;
    Press* press = Find(pointer);
    if (!press) return;
    if (press->control) kit::InputSource::Of(engine_).TouchUp(pointer);
    // Testing x first keeps a forced release from clicking.
    if (press->button && x >= 0 && At(x, y, screen).button == press->button.get())
        clicks_.push_back(press->button);
    presses_.erase(presses_.begin() + (press - presses_.data()));
}

void Pointers::Forget() {
    for (auto press = presses_.begin(); press != presses_.end();) {
        // Down stores no press without a button or control, so both being empty means they have
        // gone since.
        const bool gone = (!press->button && !press->control) ||
                          (press->control && !press->control->isActiveAndEnabled());
        if (!gone) {
            ++press;
            continue;
        }
        kit::InputSource::Of(engine_).TouchUp(press->pointer);
        press = presses_.erase(press);
    }
}

void Pointers::ReleaseAll() {
    for (const Press& press : presses_)
        if (press.control) kit::InputSource::Of(engine_).TouchUp(press.pointer);
    presses_.clear();
}

std::vector<engine::Ref<engine::Button>> Pointers::TakeClicks() {
    // Leaves clicks_ empty, so each click is handed out once.
    return std::exchange(clicks_, {});
}

PointerLook Pointers::Look() const {
    PointerLook look;
    look.mouseX = mouseX_;
    look.mouseY = mouseY_;
    for (const Press& press : presses_) {
        // These are raw pointers, good only while the objects behind them live.
        if (press.button) look.pressed.push_back(press.button.get());
        if (press.control) look.held.push_back(press.control.get());
    }
    return look;
}

}  // namespace desktop
