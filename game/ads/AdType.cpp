/*
 * Maps a network to a string literal, so the returned view stays valid.
 */
#include "game/ads/AdType.h"

namespace game {

std::string_view AdTypeName(AdType type) {
    switch (type) {
        case AdType::Admob:
            return "Admob";
        case AdType::IronSource:
            return "IronSource";
        case AdType::Facebook:
            return "Facebook";
        case AdType::Luma:
            return "Luma";
    }
    // Reached only by a number cast from outside the enum.
    return "?";
}

}  // namespace game
