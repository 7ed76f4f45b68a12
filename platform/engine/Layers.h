#pragma once

namespace engine {

// The layer of page objects: the pages' roots and everything drawn or pressed on them. Layers
// are object layers (0 to 31, see LayerMask); the others are the game's to give out.
inline constexpr int kUiLayer = 5;

}  // namespace engine
