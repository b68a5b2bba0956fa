/*
 * Checks draw_arc from the angle of a limit to the pixels on the screen. An angle becomes a
 * position along the perimeter, counted from the rightmost point and upwards first, and the arc
 * covers the positions between its two limits. Most tests go through arc(), which clears the
 * picture, draws in one colour and returns the pixels as a set, so that whole figures can be
 * compared. The later tests call draw_arc directly to check colours, the order of errors and
 * extreme sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "graphics/arc.h"
#include "graphics/limit_position.h"
#include "tests/support/screen_fixture.h"

namespace arcdemo::tests {
namespace {

using graphics::ArcOptions;
using graphics::draw_arc;
using graphics::PixelPoint;
using numeric::single_from_bits;
using numeric::error::illegal_function_call;
using numeric::error::overflow;
using Pixels = std::set<std::pair<int, int>>;
using numeric::Single;

// The Single nearest to two pi, and the largest angle accepted: the next one up, 0x40C90FDC,
// raises an error in the tests below.
constexpr Single two_pi = single_from_bits(0x40C90FDB);
const Single nan = std::numeric_limits<Single>::quiet_NaN();
const Single inf = std::numeric_limits<Single>::infinity();

class ArcTest : public ScreenFixture {
 protected:
  ArcTest() { enter_mode(); }

  // Clearing first keeps an earlier arc out of the result, so one test can compare several calls.
  // A limit left as nullopt is absent, which is not the same as an angle of 0.
  Pixels arc(Single radius, std::optional<Single> start, std::optional<Single> end,
             std::optional<Single> aspect = std::nullopt, Single cx = 250, Single cy = 250) {
    state->frame_buffer.pixels.fill(0);
    draw_arc(screen, cx, cy, radius, 4, ArcOptions{start, end, aspect});
    return pixels_of(4);
  }

  graphics::LimitPosition position(Single angle, int r) {
    return graphics::angle_to_position(screen, angle, r, graphics::octant_length(r));
  }

  // Adds the Single nearest to 0.01 step by step, rounding at each addition. The sum drifts from
  // the product: 628 steps give about 6.28005, not 6.28, so a multiplication cannot replace the
  // loop.
  static Single accumulated_angle(int steps) {
    Single angle = 0.0F;
    for (int i = 0; i < steps; ++i) angle = angle + single_from_bits(0x3C23D70A);
    return angle;
  }
};

TEST_F(ArcTest, AnglesBecomePerimeterPositions) {
  struct Case {
    Single angle;
    int r;
    int position;
    bool line;
  };
  // On radius 100 the perimeter has 568 positions, 71 to an octant. Angle 1.0 lies in the second
  // octant, at 2 * 71 - 100 * cos(1.0) = 87.97, which rounds to 88. In the first octant it is the
  // sine that counts: 100 * sin(0.78) = 70.3 gives 70. A negative angle has the position of its
  // magnitude and asks for a radius line, but -0.0 asks for none.
  const Case cases[] = {
      {0.0F, 100, 0, false},    {0.01F, 100, 1, false},    {1.57F, 100, 142, false},
      {1.58F, 100, 143, false}, {6.27F, 100, 567, false},  {6.28F, 100, 568, false},
      {0.78F, 100, 70, false},  {0.79F, 100, 72, false},   {1.0F, 100, 88, false},
      {6.2F, 100, 560, false},  {0.05F, 100, 5, false},    {-1.0F, 100, 88, true},
      {-2.0F, 100, 184, true},  {two_pi, 100, 568, false}, {-0.0F, 100, 0, false},
      {0.0F, 182, 0, false},    {0.01F, 182, 2, false},    {0.01F, 135, 1, false},
      {0.02F, 135, 3, false},
  };
  for (const Case& c : cases) {
    const graphics::LimitPosition got = position(c.angle, c.r);
    EXPECT_EQ(got.position, c.position) << c.angle << " r " << c.r;
    EXPECT_EQ(got.radius_line, c.line) << c.angle;
  }
}

TEST_F(ArcTest, PositionNextToARoundingEdgeNeedsMoreThanSinglePrecision) {
  // The scene's angle 4.2000012 on radius 154 lies at 578.49999992.
  Single angle = 0.0F;
  // Finds the first running sum that reaches 4.2, starting again from zero for each count of
  // steps.
  int steps = 0;
  while (angle < 4.2F) angle = accumulated_angle(++steps);
  ASSERT_NEAR(angle, 4.2000012, 1e-6);
  // Singles near 578 are about 0.00006 apart, too coarse to hold the distance of 0.00000008 from
  // the half.
  EXPECT_EQ(position(angle, 154).position, 578);
}

TEST_F(ArcTest, ShortArcsOfRadiusOneHundred) {
  struct Case {
    std::optional<Single> start, end;
    Pixels pixels;
  };
  // Both limits are drawn. From 6.2 with no end the arc runs from position 560 to 568, nine
  // pixels, and 568 falls on the same pixel as position 0. The arc from 0.78 to 0.79 spans
  // positions 70 to 72 across an octant seam, yet has only two pixels.
  const Case cases[] = {
      {0.0F, 0.01F, {{350, 250}, {350, 249}}},
      {1.57F, 1.58F, {{250, 150}, {249, 150}}},
      {6.27F, 6.28F, {{350, 251}, {350, 250}}},
      {0.78F, 0.79F, {{321, 180}, {320, 179}}},
      {1.0F, 1.0F, {{304, 166}}},
      {6.2F,
       std::nullopt,
       {{350, 250},
        {350, 251},
        {350, 252},
        {350, 253},
        {350, 254},
        {350, 255},
        {350, 256},
        {350, 257},
        {350, 258}}},
      {std::nullopt,
       0.05F,
       {{350, 245}, {350, 246}, {350, 247}, {350, 248}, {350, 249}, {350, 250}}},
  };
  for (const Case& c : cases) {
    // -99 marks an absent limit in the message.
    EXPECT_EQ(arc(100, c.start, c.end), c.pixels)
        << c.start.value_or(-99) << " -> " << c.end.value_or(-99);
  }
}

TEST_F(ArcTest, WholeCircleFromWrappingArcsAndSingleLimits) {
  const Pixels circle = arc(100, std::nullopt, std::nullopt);
  // Fewer than the 568 positions, because the seams add no pixels: 4 points on the axes and 8
  // mirrored points for each offset from 1 to 70 make 564.
  EXPECT_EQ(circle.size(), 564u);
  // The start is at position 1 and the end at 0, so the arc wraps round and misses nothing.
  EXPECT_EQ(arc(100, 0.01F, 0.0F), circle);
  EXPECT_EQ(arc(100, 0.0F, std::nullopt), circle);
  EXPECT_EQ(arc(100, std::nullopt, two_pi), circle);
  EXPECT_EQ(arc(100, std::nullopt, std::nullopt, 1.0F), circle);
}

TEST_F(ArcTest, TheScenesFirstAndLastArcsOfASweep) {
  const Single a627 = accumulated_angle(627);
  const Single a628 = accumulated_angle(628);
  // Pins the sum to the bit, since the last arc depends on its exact limits.
  ASSERT_EQ(numeric::bits_of(a628), 0x40C8F629u);
  // 182 * sin(0.01) = 1.82 rounds to position 2, so the arc has positions 0, 1 and 2. On radius
  // 135 the limits 1.35 and 2.70 round to 1 and 3.
  EXPECT_EQ(arc(182, 0.0F, single_from_bits(0x3C23D70A), std::nullopt, 251, 251),
            (Pixels{{433, 251}, {433, 250}, {433, 249}}));
  EXPECT_EQ(
      arc(135, single_from_bits(0x3C23D70A), single_from_bits(0x3CA3D70A), std::nullopt, 252, 399),
      (Pixels{{387, 398}, {387, 397}, {387, 396}}));
  EXPECT_EQ(arc(219, a627, a628, std::nullopt, 274, 399),
            (Pixels{{493, 400}, {493, 401}, {493, 402}}));
}

// Distance of a pixel from the segment between the centre and an end point.
double distance_from_segment(std::pair<int, int> p, std::pair<int, int> end) {
  const double ex = end.first - 250.0, ey = end.second - 250.0;
  const double px = p.first - 250.0, py = p.second - 250.0;
  // The nearest point of the segment as a fraction of its length, held to 0..1 so that a pixel
  // past either end is measured to that end. The end point must differ from the centre, or this
  // divides by zero.
  const double t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0, 1.0);
  return std::hypot(px - t * ex, py - t * ey);
}

TEST_F(ArcTest, RadiusLinesReplaceTheirLimitPoints) {
  const std::pair<int, int> low_point{304, 166};   // position 88
  const std::pair<int, int> high_point{208, 159};  // position 184
  Pixels between = arc(100, 1.0F, 2.0F);
  // Also proves that both limit points belong to the plain arc. Positions 88 to 184 are 97 pixels,
  // which leaves 95.
  ASSERT_TRUE(between.erase(low_point) && between.erase(high_point));
  ASSERT_EQ(between.size(), 95u);

  const Pixels drawn = arc(100, -1.0F, -2.0F);
  EXPECT_TRUE(std::includes(drawn.begin(), drawn.end(), between.begin(), between.end()));
  for (const auto& pixel : {low_point, high_point, std::pair{250, 250}}) {
    EXPECT_TRUE(drawn.count(pixel)) << pixel.first << "," << pixel.second;
  }
  int line_pixels = 0;
  for (const auto& pixel : drawn) {
    // What is not the inside of the arc must belong to a radius line, the limit points included.
    if (between.count(pixel)) continue;
    ++line_pixels;
    EXPECT_LE(
        std::min(distance_from_segment(pixel, low_point), distance_from_segment(pixel, high_point)),
        0.75)
        << pixel.first << "," << pixel.second << " lies on neither radius line";
  }
  // Each line is one pixel per step along its longer axis; they share the centre.
  EXPECT_EQ(line_pixels, (84 + 1) + (91 + 1) - 1);

  // A line wanted at one of two equal limits is drawn once, with no arc point.
  const Pixels equal_limits = arc(100, 1.0F, -1.0F);
  // Without this check an empty picture would pass the loop below.
  EXPECT_FALSE(equal_limits.empty());
  for (const auto& pixel : equal_limits) EXPECT_LE(distance_from_segment(pixel, low_point), 0.75);
}

TEST_F(ArcTest, SmallCircles) {
  EXPECT_EQ(arc(0, std::nullopt, std::nullopt), (Pixels{{250, 250}}));
  EXPECT_EQ(arc(0, 1.0F, 2.0F), (Pixels{{250, 250}}));
  EXPECT_EQ(arc(1, std::nullopt, std::nullopt),
            (Pixels{{251, 250}, {250, 249}, {249, 250}, {250, 251}}));
  const Pixels radius_2{{248, 249}, {248, 250}, {248, 251}, {249, 248}, {249, 252}, {250, 248},
                        {250, 252}, {251, 248}, {251, 252}, {252, 249}, {252, 250}, {252, 251}};
  EXPECT_EQ(arc(2, std::nullopt, std::nullopt), radius_2);
  // Radii round to the nearest whole number and halves to the even one: 2.5 becomes 2, and 3.5
  // becomes 4.
  EXPECT_EQ(arc(2.5F, std::nullopt, std::nullopt), radius_2);
  const Pixels radius_4 = arc(4, std::nullopt, std::nullopt);
  EXPECT_EQ(radius_4.size(), 24u);
  EXPECT_EQ(arc(3.5F, std::nullopt, std::nullopt), radius_4);
}

TEST_F(ArcTest, RadiusTenFollowsTheMidpointWalk) {
  // One octant as offsets from the centre. Signs and swapped axes give the other seven, and the
  // set absorbs the repeats on the axes and the diagonal, leaving 56 pixels.
  const int walk[][2] = {{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 9}, {5, 9}, {6, 8}, {7, 7}};
  Pixels expected;
  for (const auto& [x, y] : walk) {
    for (const int sx : {-1, 1}) {
      for (const int sy : {-1, 1}) {
        expected.emplace(250 + sx * x, 250 + sy * y);
        expected.emplace(250 + sx * y, 250 + sy * x);
      }
    }
  }
  EXPECT_EQ(arc(10, std::nullopt, std::nullopt), expected);
}

TEST_F(ArcTest, CircleAtTheCornerIsClipped) {
  // Only the quadrant with no negative coordinate remains. A point that came back in at another
  // edge would appear as an extra pixel.
  EXPECT_EQ(arc(5, std::nullopt, std::nullopt, std::nullopt, 0, 0),
            (Pixels{{0, 5}, {1, 5}, {2, 5}, {3, 4}, {4, 3}, {5, 0}, {5, 1}, {5, 2}}));
}

TEST_F(ArcTest, AspectSqueezesOneAxis) {
  auto bounds = [](const Pixels& pixels) {
    // Start values outside any real picture, so an empty one cannot match the expected bounds.
    int x0 = 9999, x1 = -1, y0 = 9999, y1 = -1;
    for (const auto& [x, y] : pixels) {
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return std::array<int, 4>{x0, x1, y0, y1};
  };
  // An aspect above 1 narrows the width, here to 100 / 2 = 50 on either side; one below 1 reduces
  // the height instead.
  EXPECT_EQ(bounds(arc(100, std::nullopt, std::nullopt, 2.0F)),
            (std::array<int, 4>{200, 300, 150, 350}));
  EXPECT_EQ(bounds(arc(100, std::nullopt, std::nullopt, 0.5F)),
            (std::array<int, 4>{150, 350, 200, 300}));
  // A zero fraction collapses the figure onto a line.
  EXPECT_EQ(bounds(arc(100, std::nullopt, std::nullopt, 0.0F)),
            (std::array<int, 4>{150, 350, 250, 250}));
  EXPECT_EQ(bounds(arc(100, std::nullopt, std::nullopt, inf)),
            (std::array<int, 4>{250, 250, 150, 350}));
}

TEST_F(ArcTest, ColoursOfAnArc) {
  struct Case {
    std::int16_t colour;
    graphics::ColourIndex drawn;
  };
  // -1 selects 15. Values from 16 to 255 are expected as 15 too, while 260 keeps only its low
  // byte, 4. The background of 9 is none of the expected colours, so an undrawn pixel fails even
  // for colour 0.
  for (const Case c : {Case{-1, 15}, Case{16, 15}, Case{255, 15}, Case{260, 4}, Case{0, 0}}) {
    state->frame_buffer.pixels.fill(9);
    draw_arc(screen, 250, 250, 3, c.colour);
    EXPECT_EQ(state->frame_buffer.at(253, 250), c.drawn) << c.colour;
  }
}

// Each case: what the call raises, in the order the checks are made. Nothing
// is drawn and last_point ends at the centre once the centre was resolved.
TEST_F(ArcTest, ErrorsComeInTheirOrderAndDrawNothing) {
  struct Case {
    const char* what;
    Single cx, radius;
    std::int16_t colour;
    ArcOptions options;
    int error;
    bool centre_resolved;
  };
  // The sign bit is tested before the range, so this NaN counts as a negative radius while the
  // plain one overflows.
  const Single negative_nan = -std::numeric_limits<Single>::quiet_NaN();
  // The order is aspect, centre, colour, radius, start, end. Cases with two bad values show which
  // is met first: a start of 7.0 with a NaN end raises the start's illegal function call, not the
  // end's overflow.
  const Case cases[] = {
      {"nan aspect before a bad centre", 1e6F, 10, 4, {{}, {}, nan}, overflow, false},
      {"minus infinite aspect", 250, 10, 4, {{}, {}, -inf}, overflow, false},
      {"centre before colour", 1e6F, 10, -2, {}, overflow, false},
      {"colour below -1", 250, 10, -2, {}, illegal_function_call, true},
      {"colour before radius", 250, -1, -2, {}, illegal_function_call, true},
      {"negative zero radius", 250, -0.0F, 4, {}, illegal_function_call, true},
      {"small negative radius", 250, -0.3F, 4, {}, illegal_function_call, true},
      {"minus infinite radius", 250, -inf, 4, {}, illegal_function_call, true},
      {"nan radius with its sign bit", 250, negative_nan, 4, {}, illegal_function_call, true},
      {"radius too large", 250, 32767.5F, 4, {}, overflow, true},
      {"infinite radius", 250, inf, 4, {}, overflow, true},
      {"nan radius", 250, nan, 4, {}, overflow, true},
      {"nan start", 250, 10, 4, {nan, {}, {}}, overflow, true},
      {"start beyond two pi",
       250,
       10,
       4,
       {single_from_bits(0x40C90FDC), {}, {}},
       illegal_function_call,
       true},
      {"infinite start", 250, 10, 4, {-inf, {}, {}}, illegal_function_call, true},
      {"start before end", 250, 10, 4, {7.0F, nan, {}}, illegal_function_call, true},
      {"nan end", 250, 10, 4, {1.0F, nan, {}}, overflow, true},
      {"end beyond two pi", 250, 10, 4, {{}, -7.0F, {}}, illegal_function_call, true},
  };
  for (const Case& c : cases) {
    state->frame_buffer.pixels.fill(0);
    // A point no case resolves to, so an untouched last_point can be told from one moved to the
    // centre.
    state->last_point = {1, 1};
    EXPECT_EQ(error_of([&] { draw_arc(screen, c.cx, 250, c.radius, c.colour, c.options); }),
              c.error)
        << c.what;
    EXPECT_EQ(count_of(0), 640u * 480u) << c.what;
    EXPECT_EQ(state->last_point, (c.centre_resolved ? PixelPoint{250, 250} : PixelPoint{1, 1}))
        << c.what;
  }
}

TEST_F(ArcTest, NoGraphicsModeRaisesIllegalFunctionCallAfterTheCentre) {
  // The centre is resolved without a mode, so last_point moves although the call fails.
  state->current_mode = nullptr;
  EXPECT_EQ(error_of([&] { draw_arc(screen, 250, 250, 10, 4); }), illegal_function_call);
  EXPECT_EQ(state->last_point, (PixelPoint{250, 250}));
}

TEST_F(ArcTest, LastPointIsTheCentreAfterEveryArc) {
  // The centre is off the screen and the arc lies wholly above it, yet last_point takes the centre
  // unclipped.
  arc(100, 1.0F, 2.0F, std::nullopt, 700, -20);
  EXPECT_EQ(state->last_point, (PixelPoint{700, -20}));
  EXPECT_EQ(pixels_of(4).size(), 0u);
}

// Far beyond the scene's sizes nothing may be written outside the frame
// buffer and nothing may overflow; the sanitizer build watches for both.
TEST_F(ArcTest, HugeRadiiAndFarCentresStayInsideTheFrame) {
  struct Case {
    Single cx, cy, radius;
    ArcOptions options;
  };
  // 32767.4 still rounds to the largest radius accepted, and the centres reach both ends of the
  // 16-bit range. Negative aspects raise no error.
  const Case cases[] = {
      {320, 240, 32767.4F, {}},
      {-32768, 32767, 32767, {}},
      {32767, -32768, 20000, {{}, {}, 3.0F}},
      {320, 240, 16600, {{}, {}, 0.25F}},
      {320, 240, 12000, {0.5F, -6.0F, {}}},
      {320, 240, 5000, {-3.0F, 2.0F, -0.5F}},
      {0, 0, 400, {{}, {}, -2.0F}},
  };
  for (const Case& c : cases) {
    EXPECT_NO_THROW(draw_arc(screen, c.cx, c.cy, c.radius, 4, c.options)) << c.radius;
  }
  // Overflow does not follow from the radius alone: 12000 with an end of -6.0 is drawn above,
  // while 6000 with 6.0 fails.
  EXPECT_EQ(error_of([&] { draw_arc(screen, 320, 240, 6000, 4, {{}, 6.0F, {}}); }), overflow);
}

}  // namespace
}  // namespace arcdemo::tests
