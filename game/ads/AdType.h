#pragma once

#include <string_view>

#include "adnet/Types.h"

namespace game {

// The controller's name for a network: which network a load request went to and which
// network's show found nothing ready. Its values are the networks' own numbering, so that it
// converts to adnet::Network and back without a table.
enum class AdType {
    Admob = adnet::Index(adnet::Network::AdMob),
    IronSource = adnet::Index(adnet::Network::IronSource),
    Facebook = adnet::Index(adnet::Network::Facebook),
    Luma = adnet::Index(adnet::Network::Luma),
};

inline constexpr adnet::Network NetworkOf(AdType type) {
    return static_cast<adnet::Network>(type);
}
inline constexpr AdType AdTypeOf(adnet::Network network) {
    return static_cast<AdType>(adnet::Index(network));
}
inline constexpr int Index(AdType type) {
    return static_cast<int>(type);
}

// The enumerator's name, as log lines write it.
std::string_view AdTypeName(AdType type);

}  // namespace game
