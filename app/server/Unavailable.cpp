#include <cstdio>

#include "server/Command.h"

namespace server {

// This build has no leaderboard service: the Node.js runner (scripts/web campaign) has neither
// sockets nor database drivers.
int Run(const Settings& /*settings*/) {
    std::fprintf(stderr, "busgame: this build has no leaderboard service; the desktop build has\n");
    return 2;  // as for a command this program cannot run
}

CLI::App* AddCommand(CLI::App& app, Settings& /*settings*/) {
    return app.add_subcommand("server", "The leaderboard service (not in this build)");
}

}  // namespace server
