#pragma once
// The scene's picture drawn with the least work around the fast path's
// limits, as a measure of what the scene cannot do without.

#include "graphics/screen.h"

namespace arcdemo::bench {

// Draws the 100 dots and the 120 sweeps into a screen that mode 12 was just
// set on. False when an arc needs what this loop leaves out (a radius line,
// wrapping limits).
bool draw_scene_least_work(graphics::Screen& screen);

}  // namespace arcdemo::bench
