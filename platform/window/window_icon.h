#pragma once
// The program's icon on its window, where task bars and window switchers
// show it: the picture of the installed icons (packaging/arcdemo.svg).

struct SDL_Window;

namespace arcdemo::platform {

// Sets the icon; one that cannot be decoded leaves the window without one.
void set_window_icon(SDL_Window* window);

}  // namespace arcdemo::platform
