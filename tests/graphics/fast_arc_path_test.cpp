// The fast path against the walk: whole draw_arc calls (conversions, limits
// in double precision, the direct path) and the direct path alone on
// arbitrary limit positions.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>

#include "graphics/arc.h"
#include "graphics/arc_walk.h"
#include "graphics/fast_path/fast_arc_path.h"
#include "tests/graphics/two_screens.h"

namespace arcdemo::tests {
namespace {

using graphics::ArcOptions;
using numeric::Single;
using numeric::single_from_bits;

constexpr Single two_pi = single_from_bits(0x40C90FDB);

struct ArcCase {
  Single x, y, radius;
  std::int16_t colour;
  ArcOptions options;
};

std::string describe(const ArcCase& c) {
  std::ostringstream out;
  out.precision(9);
  out << "centre (" << c.x << ", " << c.y << ") radius " << c.radius << " colour " << c.colour;
  if (c.options.start_angle) out << " start " << *c.options.start_angle;
  if (c.options.end_angle) out << " end " << *c.options.end_angle;
  if (c.options.aspect) out << " aspect " << *c.options.aspect;
  return out.str();
}

class ArcCalls : public TwoScreens {
 protected:
  void expect_same(const ArcCase& c) {
    clear_pictures();
    const auto draw = [&c](graphics::Screen& screen) {
      return error_of([&] { graphics::draw_arc(screen, c.x, c.y, c.radius, c.colour, c.options); });
    };
    const int fast_error = draw(fast);
    const int walk_error = draw(walk);
    ASSERT_EQ(fast_error, walk_error) << describe(c);
    ASSERT_EQ(differences(), "") << describe(c);
  }
};

// A Single angle a few units in the last place from a multiple of pi/4,
// where octants and positions change.
Single near_seam(Draws& draws) {
  const auto eighth =
      static_cast<Single>(static_cast<double>(draws.between(0, 8)) * std::numbers::pi / 4);
  std::uint32_t bits = numeric::bits_of(eighth);
  bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(bits) + draws.between(-3, 3));
  return eighth == 0.0F ? 0.0F : single_from_bits(bits);
}

Single any_angle(Draws& draws) {
  const double pick = draws.uniform();
  Single angle;
  if (pick < 0.45) {
    angle = static_cast<Single>(draws.uniform() * 6.2831855);
  } else if (pick < 0.75) {
    angle = near_seam(draws);
  } else if (pick < 0.9) {
    // The scene's running sums of 0.01.
    angle = 0.0F;
    const auto steps = draws.between(0, 628);
    for (std::int64_t i = 0; i < steps; ++i) angle += single_from_bits(0x3C23D70A);
  } else {
    const Single special[] = {0.0F,
                              -0.0F,
                              two_pi,
                              single_from_bits(0x40C90FDC),
                              std::numeric_limits<Single>::quiet_NaN(),
                              std::numeric_limits<Single>::infinity(),
                              1e-40F};
    angle = special[draws.between(0, 6)];
  }
  return draws.chance(0.25) ? -angle : angle;
}

Single any_radius(Draws& draws) {
  const double pick = draws.uniform();
  if (pick < 0.3) return static_cast<Single>(draws.between(0, 6));
  if (pick < 0.7) return static_cast<Single>(draws.between(6, 400));
  if (pick < 0.9) return static_cast<Single>(draws.between(400, 11584));
  if (pick < 0.95) return static_cast<Single>(draws.between(11585, 16600));
  const Single special[] = {2.5F,  3.5F,  11584.4F, 11584.6F,
                            -0.0F, -3.0F, 32767.4F, std::numeric_limits<Single>::quiet_NaN()};
  return special[draws.between(0, 7)];
}

TEST_F(ArcCalls, RandomArcsDrawTheSameOnBothPaths) {
  Draws draws(20240611);
  for (int i = 0; i < 4000; ++i) {
    ArcCase c{};
    c.radius = any_radius(draws);
    const double reach = std::isfinite(c.radius) ? std::fabs(c.radius) + 20 : 20;
    // Centres inside, across every edge and beyond it; some on halves.
    c.x = static_cast<Single>(std::round((-reach + draws.uniform() * (640 + 2 * reach)) * 2) / 2);
    c.y = static_cast<Single>(std::round((-reach + draws.uniform() * (480 + 2 * reach)) * 2) / 2);
    if (draws.chance(0.01)) c.x = 40000.0F;  // error 6 at the centre
    c.colour = static_cast<std::int16_t>(draws.between(-1, 15));
    if (draws.chance(0.85)) c.options.start_angle = any_angle(draws);
    if (draws.chance(0.85)) c.options.end_angle = any_angle(draws);
    if (draws.chance(0.1)) c.options.aspect = draws.chance(0.5) ? 1.0F : 0.5F;
    expect_same(c);
    if (HasFatalFailure()) return;
  }
}

// Under another rounding or precision the fast path must leave every value
// to the unit.
TEST_F(ArcCalls, AUnitNotRoundingToNearestIsLeftToDecide) {
  Draws draws(9);
  for (const std::uint16_t control_word :
       {numeric::with_rounding(numeric::run_time_control_word, numeric::Rounding::down),
        static_cast<std::uint16_t>(numeric::run_time_control_word & ~0x0100u)}) {
    numbers.set_control_word(control_word);
    for (int i = 0; i < 300; ++i) {
      ArcCase c{};
      c.radius = static_cast<Single>(draws.between(0, 4000)) + 0.5F;
      c.x = static_cast<Single>(draws.between(-100, 740)) + 0.5F;
      c.y = static_cast<Single>(draws.between(-100, 580)) + 0.5F;
      c.colour = 4;
      c.options.start_angle = any_angle(draws);
      c.options.end_angle = any_angle(draws);
      expect_same(c);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(ArcCalls, EdgesOfLimitsAndRadii) {
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  const ArcCase cases[] = {
      {250, 250, 100, 4, {0.01F, 0.0F, {}}},   // wraps: the whole circle
      {250, 250, 100, 4, {1.0F, 1.0F, {}}},    // one position
      {250, 250, 100, 4, {-1.0F, 1.0F, {}}},   // equal limits, one line
      {250, 250, 100, 4, {1.0F, -1.0F, {}}},   // the end asks, low draws it
      {250, 250, 100, 4, {-1.0F, -2.0F, {}}},  // two lines
      {250, 250, 100, 4, {-2.0F, -1.0F, {}}},  // two lines, wrapping
      {250, 250, 100, 4, {6.2F, {}, {}}},      // no end: up to 65535
      {250, 250, 100, 4, {{}, 0.05F, {}}},     // no start: from 0
      {250, 250, 100, 4, {-0.0F, two_pi, {}}},
      {250, 250, 100, 4, {-two_pi, -0.0F, {}}},
      {250, 250, 100, 4, {0.78F, 0.79F, {}}},  // across a seam
      {250, 250, 0, 4, {-1.0F, -2.0F, {}}},
      {250, 250, 1, 4, {-3.0F, 0.5F, {}}},
      {250, 250, 2, 4, {0.7F, -5.6F, {}}},
      {0, 0, 5, 4, {0.0F, 6.0F, {}}},
      {639, 479, 300, 4, {-2.0F, 5.0F, {}}},
      {250, 250, 11584, 4, {-0.5F, -5.0F, {}}},  // the largest direct radius
      {250, 250, 11585, 4, {-0.5F, -5.0F, {}}},
      {250, 250, 100, 4, {nan, 1.0F, {}}},
      {250, 250, 100, 4, {1.0F, single_from_bits(0x40C90FDC), {}}},
      {250, 250, nan, 4, {1.0F, 2.0F, {}}},
      {250, 250, 100, -2, {1.0F, 2.0F, {}}},
  };
  for (const ArcCase& c : cases) {
    expect_same(c);
    if (HasFatalFailure()) return;
  }
}

// Sines and cosines that one call evaluates on a screen, whatever it raises.
std::uint64_t sines_and_cosines_of(graphics::Screen& screen, const ArcCase& c) {
  const std::uint64_t before = screen.state().arcs.sines_and_cosines;
  error_of([&] { graphics::draw_arc(screen, c.x, c.y, c.radius, c.colour, c.options); });
  return screen.state().arcs.sines_and_cosines - before;
}

// At most one per limit angle and none for a whole figure, on both paths. A
// limit that double precision leaves to the working precision reuses the
// ratio found in double: here sums beyond 16 bits, which raise error 6, and
// 1.1437356 on radius 32767, whose position -32768.0017 is declined in
// double but fits the 16 bits.
TEST_F(ArcCalls, EvaluateAtMostOneSineOrCosinePerLimitAngle) {
  const Single at_the_16_bit_edge = single_from_bits(0x3F9265EE);
  const struct {
    ArcCase arc;
    std::uint64_t evaluations;
  } cases[] = {
      {{250, 250, 100, 4, {}}, 0},
      {{250, 250, 100, 4, {{}, {}, 0.5F}}, 0},
      {{250, 250, 100, 4, {1.0F, 2.0F, {}}}, 2},
      {{250, 250, 100, 4, {{}, -3.0F, {}}}, 1},
      {{250, 250, 32767, 4, {3.8F, 1.1F, {}}}, 1},  // the start raises error 6
      {{250, 250, 32767, 4, {1.2F, 3.9F, {}}}, 2},  // the end raises error 6
      {{250, 250, 32767, 4, {at_the_16_bit_edge, -4.9F, {}}}, 2},
  };
  // Each case's angles are new to the fast path's cache.
  for (const auto& c : cases) {
    EXPECT_EQ(sines_and_cosines_of(fast, c.arc), c.evaluations) << "fast: " << describe(c.arc);
    EXPECT_EQ(sines_and_cosines_of(walk, c.arc), c.evaluations) << "walk: " << describe(c.arc);
  }
  // That angle takes the working precision on the fast path too.
  std::uint64_t unused = 0;
  EXPECT_FALSE(
      fast_arcs.fast_path().limit_in_double(at_the_16_bit_edge, 32767, 23170, unused).decided);
  Draws draws(12);
  for (int i = 0; i < 3000; ++i) {
    ArcCase c{250, 250, any_radius(draws), 4, {}};
    if (draws.chance(0.8)) c.options.start_angle = any_angle(draws);
    if (draws.chance(0.8)) c.options.end_angle = any_angle(draws);
    const std::uint64_t angles =
        (c.options.start_angle ? 1u : 0u) + (c.options.end_angle ? 1u : 0u);
    ASSERT_LE(sines_and_cosines_of(fast, c), angles) << "fast: " << describe(c);
    ASSERT_LE(sines_and_cosines_of(walk, c), angles) << "walk: " << describe(c);
  }
}

// The direct path on figures whose limits sit anywhere, seams and both ends
// of the perimeter included, with and without radius lines.
class DirectFigures : public TwoScreens {
 protected:
  void expect_same(const graphics::ArcFigure& figure) {
    clear_pictures();
    fast_state->drawing_colour = 9;
    walk_state->drawing_colour = 9;
    ASSERT_TRUE(fast_arcs.fast_path().draw(fast, figure));
    graphics::draw_arc_walk(walk, figure);
    const graphics::ArcLimits& l = figure.limits;
    ASSERT_EQ(differences(), "") << "centre (" << figure.xc << ", " << figure.yc << ") r "
                                 << figure.r << " low " << l.low << (l.line_wanted_low ? "*" : "")
                                 << " high " << l.high << (l.line_wanted_high ? "*" : "")
                                 << (l.wrapping ? " wrapping" : "");
  }
};

std::uint16_t any_position(Draws& draws, std::int32_t r45) {
  if (draws.chance(0.6)) {
    return static_cast<std::uint16_t>(
        std::max<std::int64_t>(0, draws.between(0, 8) * r45 + draws.between(-2, 2)));
  }
  return static_cast<std::uint16_t>(draws.between(0, 8 * r45 + 2));
}

// A figure for the direct path: any radius it serves, a centre on, near or
// off the screen, limits as a call forms them from a start and an end
// position.
graphics::ArcFigure any_direct_figure(Draws& draws) {
  graphics::ArcFigure figure;
  figure.r =
      static_cast<std::int32_t>(draws.chance(0.5) ? draws.between(0, 12) : draws.between(0, 11584));
  figure.r45 = graphics::octant_length(figure.r);
  const std::int64_t reach = figure.r + 10;
  figure.xc = static_cast<std::int32_t>(draws.between(-reach, 639 + reach));
  figure.yc = static_cast<std::int32_t>(draws.between(-reach, 479 + reach));
  figure.direct = figure.xc - figure.r >= 0 && figure.xc + figure.r <= 639 &&
                  figure.yc - figure.r >= 0 && figure.yc + figure.r <= 479;
  graphics::ArcLimits& limits = figure.limits;
  limits.any = true;
  limits.low = draws.chance(0.9) ? any_position(draws, figure.r45) : 0;
  limits.line_wanted_low = draws.chance(0.4);
  if (draws.chance(0.85)) {
    const std::uint16_t end = any_position(draws, figure.r45);
    const bool end_line = draws.chance(0.4);
    if (end >= limits.low) {
      limits.high = end;
      limits.line_wanted_high = end_line;
    } else {
      limits.high = limits.low;
      limits.low = end;
      limits.wrapping = true;
      limits.line_wanted_high = limits.line_wanted_low;
      limits.line_wanted_low = end_line;
    }
  }
  if (limits.low == limits.high && (limits.line_wanted_low || limits.line_wanted_high)) {
    limits.line_wanted_low = limits.line_wanted_high = true;
  }
  return figure;
}

TEST_F(DirectFigures, AnyLimitsSelectTheWalksPixels) {
  Draws draws(77);
  for (int i = 0; i < 4000; ++i) {
    const graphics::ArcFigure figure = any_direct_figure(draws);
    ASSERT_TRUE(graphics::direct_path_applies(figure));
    expect_same(figure);
    if (HasFatalFailure()) return;
  }
}

// The same inside a clip window smaller than the screen, an empty one
// included: the direct path tests its points against the window, not the
// screen.
TEST_F(DirectFigures, AnyLimitsInAClipWindowSelectTheWalksPixels) {
  Draws draws(78);
  for (int i = 0; i < 2000; ++i) {
    const auto x_min = static_cast<std::int16_t>(draws.between(0, 639));
    const auto y_min = static_cast<std::int16_t>(draws.between(0, 479));
    const graphics::ClipWindow window{
        x_min, static_cast<std::int16_t>(draws.between(x_min - 1, 639)), y_min,
        static_cast<std::int16_t>(draws.between(y_min - 1, 479))};
    fast_state->clip_window = window;
    walk_state->clip_window = window;
    graphics::ArcFigure figure = any_direct_figure(draws);
    figure.direct = graphics::lies_inside(window, figure);
    expect_same(figure);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace arcdemo::tests
