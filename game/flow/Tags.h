#pragma once

// The object tags the game's scenes give and look for.
namespace game::tags {

// The root of the bus the player drives, which carries its body.
inline constexpr char MyPlayer[] = "MyPlayer";
// The bus's body box: the collider that gates, stops and zones answer to.
inline constexpr char Player[] = "Player";

}  // namespace game::tags
