#pragma once

#include <string_view>

namespace game {

// The controller's own numbering of the networks: which network a load request went to and
// which network's show found nothing ready. Not the rotation codes of RotationCode.h.
enum class AdType { Admob = 0, IronSource = 1, Facebook = 2, Luma = 3 };

// The enumerator's name, as log lines write it.
std::string_view AdTypeName(AdType type);

}  // namespace game
