/*
 * Releases all held input once, on the frame an ad or modal page begins to cover the game.
 */
#include "desktop/Cover.h"

#include "desktop/InputDriver.h"
#include "desktop/Touch.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "kit/InputSource.h"

namespace desktop {

void CoverRelease::Follow(engine::Engine& engine, bool adOnScreen, InputDriver& input,
                          Pointers& pointers) {
    const bool covered = adOnScreen || engine::TopModalPage(engine) != nullptr;
    // Only the change to covered releases; input pressed while it stays covered is left alone.
    if (covered && !covered_) {
        pointers.ReleaseAll();
        input.ReleaseAll();
        kit::InputSource::Of(engine).ReleaseHeld();
    }
    covered_ = covered;
}

}  // namespace desktop
