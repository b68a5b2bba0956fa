#pragma once
// A graphics state on a display in memory, with errors raised as exceptions.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "graphics/screen.h"
#include "numeric/hardware_engine.h"
#include "numeric/numbers.h"
#include "platform/headless_display.h"
#include "tests/support/raised_error.h"

namespace arcdemo::testing {

class ScreenFixture : public ::testing::Test {
 protected:
  ScreenFixture() { numbers.reset_arithmetic(); }

  void enter_mode() { screen.set_screen_mode(12); }

  // The error code that running f raises, or -1 when it raises none.
  template <typename F>
  int error_of(F&& f) {
    try {
      std::forward<F>(f)();
    } catch (const RaisedError& raised) {
      return raised.code;
    }
    return -1;
  }

  std::size_t count_of(graphics::ColourIndex colour) const {
    std::size_t count = 0;
    for (const auto pixel : state->frame_buffer.pixels) count += pixel == colour ? 1u : 0u;
    return count;
  }

  std::set<std::pair<int, int>> pixels_of(graphics::ColourIndex colour) const {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < graphics::screen_height; ++y) {
      for (int x = 0; x < graphics::screen_width; ++x) {
        if (state->frame_buffer.at(x, y) == colour) pixels.emplace(x, y);
      }
    }
    return pixels;
  }

  std::unique_ptr<numeric::Engine> engine = numeric::make_hardware_engine();
  ThrowingErrorSink errors;
  numeric::Numbers numbers{*engine, errors};
  std::unique_ptr<graphics::GraphicsState> state = std::make_unique<graphics::GraphicsState>();
  platform::HeadlessDisplay display;
  graphics::Screen screen{*state, numbers, display, errors};
};

}  // namespace arcdemo::testing
