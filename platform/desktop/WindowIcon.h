#pragma once

struct SDL_Window;

namespace desktop {

// Gives the window the game's icon, drawn here from the shapes of dist/busgame.svg: a yellow
// bus on a blue tile.
void SetWindowIcon(SDL_Window* window);

}  // namespace desktop
