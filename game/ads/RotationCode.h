#pragma once

// The ints of the ad manager's rotation lists, one per slot. Not the controller's AdType:
// the lists order the Luma network before Facebook. Any other value enables nothing.
namespace game::rotation {

inline constexpr int Admob = 1;
inline constexpr int IronSource = 2;
inline constexpr int Luma = 3;
inline constexpr int Facebook = 4;

}  // namespace game::rotation
