/*
 * Builds a screen over a graphics state, with one throwing error sink shared by the screen and its
 * arithmetic, and reads pixels back from the frame buffer by colour.
 */
#pragma once
// A graphics state on a display in memory, with errors raised as exceptions.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "graphics/arc_drawing.h"
#include "graphics/screen.h"
#include "numeric/hardware_engine.h"
#include "numeric/numbers.h"
#include "platform/in_memory/headless_display.h"
#include "tests/support/golden.h"
#include "tests/support/host_engine.h"
#include "tests/support/raised_error.h"

namespace arcdemo::tests {

class ScreenFixture : public ::testing::Test {
 protected:
  ScreenFixture() { numbers.reset_arithmetic(); }

  // The constructor does not do this, so a test that needs the mode calls it first.
  void enter_mode() { screen.set_screen_mode(12); }

  std::uint64_t count_of(graphics::ColourIndex colour) const {
    return count_colour(state->frame_buffer, colour);
  }

  // Pairs are (x, y), so the set sorts by column first: (2, 9) comes before (3, 0), though the
  // scan goes row by row.
  std::set<std::pair<int, int>> pixels_of(graphics::ColourIndex colour) const {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < graphics::screen_height; ++y) {
      for (int x = 0; x < graphics::screen_width; ++x) {
        if (state->frame_buffer.at(x, y) == colour) pixels.emplace(x, y);
      }
    }
    return pixels;
  }

  // Later members are built from earlier ones, so this order must hold: numbers dereferences
  // engine, and screen comes after all it is given.
  std::unique_ptr<numeric::Engine> engine = make_host_engine();
  ThrowingErrorSink errors;
  numeric::Numbers numbers{*engine, errors};
  std::unique_ptr<graphics::GraphicsState> state = std::make_unique<graphics::GraphicsState>();
  graphics::ArcDrawing arcs;
  platform::HeadlessDisplay display;
  graphics::Screen screen{*state, arcs, numbers, display, errors};
};

}  // namespace arcdemo::tests
