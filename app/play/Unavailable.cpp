#include <cstdio>

#include "play/Command.h"
#include "runner/Run.h"

namespace play {

// This build has no window front-end (configured with BUSGAME_DESKTOP off).
int Run(const PlayArgs& /*args*/) {
    std::fprintf(stderr,
                 "busgame: this build has no window front-end (BUSGAME_DESKTOP is off); "
                 "`busgame run` plays headless\n");
    return runner::kBadInput;
}

}  // namespace play
