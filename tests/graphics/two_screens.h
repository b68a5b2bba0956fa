#pragma once
// Two screens on one arithmetic unit: one draws arcs on the fast path, the
// other on the walk. A case is drawn on both from a cleared picture and the
// pictures, the errors and the graphics state must come out the same.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "graphics/arc_drawing.h"
#include "graphics/screen.h"
#include "numeric/hardware_engine.h"
#include "numeric/numbers.h"
#include "platform/in_memory/headless_display.h"
#include "tests/support/host_engine.h"
#include "tests/support/raised_error.h"

namespace arcdemo::tests {

// Fixed-seed draws whose values do not depend on the standard library's
// distributions.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : generator_(seed) {}
  double uniform() { return static_cast<double>(generator_() >> 11) * 0x1p-53; }
  // low..high, both included; the span is taken unsigned, so 0..INT64_MAX fits.
  std::int64_t between(std::int64_t low, std::int64_t high) {
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + generator_() % (span + 1));
  }
  bool chance(double p) { return uniform() < p; }

 private:
  std::mt19937_64 generator_;
};

class TwoScreens : public ::testing::Test {
 protected:
  TwoScreens() {
    numbers.reset_arithmetic();
    fast.set_screen_mode(12);
    walk.set_screen_mode(12);
    walk_arcs.set_arc_path(graphics::ArcPath::walk);
  }

  void clear_pictures() {
    fast_state->frame_buffer.pixels.fill(0);
    walk_state->frame_buffer.pixels.fill(0);
  }

  // Empty when both pictures and states agree, else what differs.
  std::string differences() const {
    std::ostringstream out;
    const auto& a = fast_state->frame_buffer;
    const auto& b = walk_state->frame_buffer;
    int differing = 0;
    for (int y = 0; y < graphics::screen_height; ++y) {
      for (int x = 0; x < graphics::screen_width; ++x) {
        if (a.at(x, y) == b.at(x, y)) continue;
        if (differing++ < 4) {
          out << " (" << x << "," << y << ") fast " << int{a.at(x, y)} << " walk "
              << int{b.at(x, y)} << ";";
        }
      }
    }
    if (differing > 0) out << " " << differing << " pixels differ";
    if (!(fast_state->last_point == walk_state->last_point)) out << " last_point differs";
    if (fast_state->drawing_colour != walk_state->drawing_colour) out << " colour differs";
    return out.str();
  }

  std::unique_ptr<numeric::Engine> engine = make_host_engine();
  ThrowingErrorSink errors;
  numeric::Numbers numbers{*engine, errors};
  std::unique_ptr<graphics::GraphicsState> fast_state = std::make_unique<graphics::GraphicsState>();
  std::unique_ptr<graphics::GraphicsState> walk_state = std::make_unique<graphics::GraphicsState>();
  graphics::ArcDrawing fast_arcs;
  graphics::ArcDrawing walk_arcs;
  platform::HeadlessDisplay fast_display;
  platform::HeadlessDisplay walk_display;
  graphics::Screen fast{*fast_state, fast_arcs, numbers, fast_display, errors};
  graphics::Screen walk{*walk_state, walk_arcs, numbers, walk_display, errors};
};

}  // namespace arcdemo::tests
