#pragma once

#include <functional>
#include <string>

#include "server/Settings.h"

namespace server {

struct Verdict {
    bool verified = false;
    std::string reason;  // why not
};

// Why a replay cannot enter the board whatever it plays like: an attempt that did not complete
// its level, or one a tester's teleports moved. Empty when it may.
std::string RefusalBeforePlaying(const std::string& replayText);

// Plays the replay in a child process of this program, or of the settings' verifier
// (`busgame run --replay FILE --quiet` on the settings' data), so that a replay that crashes or
// hangs the game takes only the child with it. `stillHeld` is called about every lease/3 s while it
// plays; it returns false when the claim is lost, which ends the playing. Verified when it played
// to the same end as it recorded. Throws when the verifier cannot be started or is stopped from
// outside (killed): not the replay's fault, so the run is left to be claimed again.
Verdict Verify(const std::string& replayText, const Settings& settings,
               const std::function<bool()>& stillHeld);

}  // namespace server
