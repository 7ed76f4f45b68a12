/*
 * Picks the database kind from the prefix of its address and words the refusal of a run that is
 * too slow.
 */
#include "server/Store.h"

#include <cstdio>

namespace server {

std::unique_ptr<Store> OpenStore(const std::string& database) {
    // The match is case-sensitive and from the first character.
    if (database.starts_with("postgresql://") || database.starts_with("postgres://"))
        return OpenPostgresStore(database);
    return OpenSqliteStore(database);
}

std::string NotBetterReason(int level, double best) {
    char text[128];
    std::snprintf(text, sizeof text, "not better than this player's best time on level %d (%.2f s)",
                  level, best);
    return text;
}

}  // namespace server
