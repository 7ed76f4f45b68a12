#pragma once

#include <atomic>

#include "server/Settings.h"
#include "server/Store.h"

namespace server {

// `busgame server --worker`: claims queued runs one at a time, plays each replay and enters the
// verified ones on the board, until `stop` is set (or the settings' stopAfter runs are done).
// A run this worker claimed and did not finish, because it was killed, is claimed again by
// another worker once the lease ran out.
int RunWorker(Store& store, const Settings& settings, const std::atomic<bool>& stop);

}  // namespace server
