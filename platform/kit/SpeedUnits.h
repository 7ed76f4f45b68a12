#pragma once

namespace kit {

// Vehicle speeds are read out in km/h; bodies move in m/s.
inline constexpr float kKmhPerMs = 3.6f;

}  // namespace kit
