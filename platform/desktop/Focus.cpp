#include "desktop/Focus.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Object.h"

namespace desktop {

namespace {

// The buttons the focus can rest on: shown, interactable buttons of the covering page, or of
// every laid-out page when none covers.
std::vector<engine::Button*> Candidates(const std::vector<Page>& pages) {
    const bool covered = !pages.empty() && pages.back().covers;
    std::vector<engine::Button*> buttons;
    for (const Page& page : pages) {
        if (!page.laidOut || (covered && !page.covers)) continue;
        for (const Widget& w : page.widgets)
            if (w.button && w.button->interactable) buttons.push_back(w.button);
    }
    return buttons;
}

// On-screen driving controls in sight: the arrow keys and the D-pad are then the driver's.
bool Driving(const std::vector<Page>& pages) {
    if (!pages.empty() && pages.back().covers) return false;
    for (const Page& page : pages)
        for (const Widget& w : page.widgets)
            if (w.control) return true;
    return false;
}

std::optional<Step> KeyStep(const SDL_Event& event, bool driving) {
    if (event.type == SDL_KEYDOWN) {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_TAB)
            return (event.key.keysym.mod & KMOD_SHIFT) ? Step::Previous : Step::Next;
        if (driving) return std::nullopt;
        if (key == SDLK_UP) return Step::Up;
        if (key == SDLK_DOWN) return Step::Down;
        if (key == SDLK_LEFT) return Step::Left;
        if (key == SDLK_RIGHT) return Step::Right;
    }
    if (event.type == SDL_CONTROLLERBUTTONDOWN && !driving) {
        switch (event.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                return Step::Up;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                return Step::Down;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                return Step::Left;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                return Step::Right;
            default:
                break;
        }
    }
    return std::nullopt;
}

bool Presses(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        const SDL_Keycode key = event.key.keysym.sym;
        return (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) &&
               !(event.key.keysym.mod & KMOD_ALT);
    }
    return event.type == SDL_CONTROLLERBUTTONDOWN &&
           event.cbutton.button == SDL_CONTROLLER_BUTTON_A;
}

bool PointerUsed(const SDL_Event& event) {
    return event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
           event.type == SDL_FINGERDOWN;
}

// How far `to` lies from `from` going `step`; infinite when it does not lie that way. Off the
// line of travel counts double, so a box straight ahead wins over a nearer one aside.
float Distance(const Box& from, const Box& to, Step step) {
    const float dx = to.cx() - from.cx(), dy = to.cy() - from.cy();
    float ahead = 0, aside = 0;
    switch (step) {
        case Step::Up:
            ahead = -dy, aside = dx;
            break;
        case Step::Down:
            ahead = dy, aside = dx;
            break;
        case Step::Left:
            ahead = -dx, aside = dy;
            break;
        case Step::Right:
            ahead = dx, aside = dy;
            break;
        default:
            return std::numeric_limits<float>::infinity();
    }
    if (ahead <= 1) return std::numeric_limits<float>::infinity();
    return ahead + 2 * std::abs(aside);
}

}  // namespace

std::optional<std::size_t> StepFocus(const std::vector<Box>& boxes, std::optional<std::size_t> from,
                                     Step step) {
    if (boxes.empty()) return std::nullopt;
    std::vector<std::size_t> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&boxes](std::size_t a, std::size_t b) {
        const Box &p = boxes[a], &q = boxes[b];
        if (std::abs(p.cy() - q.cy()) > std::min(p.height(), q.height()) / 2)
            return p.cy() < q.cy();
        return p.cx() < q.cx();
    });
    if (!from || *from >= boxes.size()) return order.front();
    const std::size_t at =
        static_cast<std::size_t>(std::find(order.begin(), order.end(), *from) - order.begin());
    if (step == Step::Next) return order[(at + 1) % order.size()];
    if (step == Step::Previous) return order[(at + order.size() - 1) % order.size()];
    std::optional<std::size_t> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const float d = Distance(boxes[*from], boxes[i], step);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best ? best : from;
}

FocusRing::Outcome FocusRing::Handle(const SDL_Event& event, const std::vector<Page>& pages,
                                     const engine::Screen& screen,
                                     std::vector<engine::Ref<engine::Button>>& clicked) {
    if (PointerUsed(event)) {
        shown_ = false;
        return Outcome::None;
    }
    const bool driving = Driving(pages);
    if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button == SDL_CONTROLLER_BUTTON_B &&
        !driving)
        return Outcome::Back;
    if (const std::optional<Step> step = KeyStep(event, driving))
        return Move(*step, pages, screen) ? Outcome::Taken : Outcome::None;
    if (!Presses(event) || !shown_ || !focused_) return Outcome::None;
    if (event.type == SDL_KEYDOWN && event.key.repeat) return Outcome::Taken;
    for (engine::Button* button : Candidates(pages))
        if (button == focused_.get()) {
            clicked.emplace_back(*button);
            return Outcome::Taken;
        }
    return Outcome::None;  // the focused button is gone: the key is the game's
}

bool FocusRing::Move(Step step, const std::vector<Page>& pages, const engine::Screen& screen) {
    const std::vector<engine::Button*> buttons = Candidates(pages);
    if (buttons.empty()) return false;
    std::vector<Box> boxes;
    std::optional<std::size_t> from;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        boxes.push_back(BoxOf(buttons[i]->gameObject(), screen));
        if (buttons[i] == focused_.get()) from = i;
    }
    // The first key only shows the ring: where it was, or on the first button.
    const bool showing = !shown_;
    shown_ = true;
    if (showing && from) return true;
    if (const std::optional<std::size_t> to = StepFocus(boxes, showing ? std::nullopt : from, step))
        focused_ = buttons[*to];
    return true;
}

void FocusRing::Draw(const Canvas& canvas, const engine::Screen& screen) const {
    const engine::Button* button = focused();
    if (!button) return;
    const Box box = BoxOf(button->gameObject(), screen).Inset(-6 * canvas.scale);
    const float rounding = std::min(box.height(), box.width()) * 0.25f;
    canvas.list->AddRect({box.x0, box.y0}, {box.x1, box.y1}, IM_COL32(255, 214, 64, 255), rounding,
                         0, 4 * canvas.scale);
}

}  // namespace desktop
