/*
 * Sets modes, plots points and draws arcs on a screen, then checks what each call left in the
 * graphics state, the frame buffer and the display. Most tests work on the fixture's shared state
 * and display and set the mode first, since plotting without one raises an error. Calls that may
 * fail run through error_of, whose result is compared with the expected error number. The last
 * test builds its own screen over the same state, with a display that counts notices.
 */
#include <gtest/gtest.h>

#include <limits>

#include "graphics/arc.h"

#include "tests/support/screen_fixture.h"

namespace arcdemo::tests {
namespace {

using graphics::PixelPoint;
using numeric::error::illegal_function_call;
using numeric::error::overflow;

using ScreenTest = ScreenFixture;
using numeric::Single;

TEST_F(ScreenTest, ModeTwelveStartsBlackWithItsState) {
  // A picture full of 7s makes the count of 0s prove that setting the mode cleared all 307200
  // pixels.
  state->frame_buffer.pixels.fill(7);
  enter_mode();
  EXPECT_EQ(count_of(0), 640u * 480u);
  EXPECT_EQ(state->last_point, (PixelPoint{320, 240}));
  EXPECT_EQ(state->drawing_colour, 15);
  EXPECT_EQ(state->foreground_colour, 15);
  EXPECT_EQ(state->clip_window.x_max, 639);
  EXPECT_EQ(state->clip_window.y_max, 479);
  EXPECT_TRUE(state->screen_used);
  EXPECT_EQ(display.mode_switches(), 1);
  EXPECT_EQ(display.shown(), &state->frame_buffer);
  EXPECT_EQ(graphics::to_8_bit(display.palette()[4]), (graphics::Rgb8{170, 0, 0}));
  EXPECT_EQ(graphics::to_8_bit(display.palette()[8]), (graphics::Rgb8{85, 85, 85}));
  EXPECT_EQ(graphics::to_8_bit(display.palette()[15]), (graphics::Rgb8{255, 255, 255}));
}

// A mode set that started afresh would wipe the dot and put last_point back at (320, 240).
TEST_F(ScreenTest, SecondModeSetWhileCurrentChangesNothing) {
  enter_mode();
  screen.plot_point(10, 10, 4);
  enter_mode();
  EXPECT_EQ(state->frame_buffer.at(10, 10), 4);
  EXPECT_EQ(state->last_point, (PixelPoint{10, 10}));
  EXPECT_EQ(display.mode_switches(), 1);
}

TEST_F(ScreenTest, RefusedModeRaisesIllegalFunctionCallAndChangesNothing) {
  display.set_available(false);
  state->frame_buffer.pixels.fill(7);
  EXPECT_EQ(error_of([&] { enter_mode(); }), illegal_function_call);
  // The refused call still leaves screen_used true, while current_mode stays null and the 7s stay
  // in the picture.
  EXPECT_TRUE(state->screen_used);
  EXPECT_EQ(state->current_mode, nullptr);
  EXPECT_EQ(state->frame_buffer.at(0, 0), 7);
  EXPECT_EQ(display.mode_switches(), 0);
  EXPECT_EQ(error_of([&] { screen.set_screen_mode(13); }), illegal_function_call);
}

TEST_F(ScreenTest, PlotBeforeAnyModeRaisesAndKeepsLastPoint) {
  state->last_point = {5, 6};
  EXPECT_EQ(error_of([&] { screen.plot_point(1, 1, 4); }), illegal_function_call);
  EXPECT_EQ(state->last_point, (PixelPoint{5, 6}));
}

// Ties go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, and 639.5 gives 640, just
// off the screen. The point -32768.5 rounds to -32768, which still fits 16 bits, so it is clipped
// without an error. last_point takes the rounded position whether or not a dot is drawn.
TEST_F(ScreenTest, PointsRoundToEvenAndClipAtTheEdges) {
  enter_mode();
  struct Case {
    Single x, y;
    bool drawn;
    PixelPoint pixel;
  };
  const Case cases[] = {
      {639, 479, true, {639, 479}},   {640, 100, false, {640, 100}},
      {100, 480, false, {100, 480}},  {-1, 0, false, {-1, 0}},
      {0, -1, false, {0, -1}},        {0.5F, 7, true, {0, 7}},
      {1.5F, 7, true, {2, 7}},        {2.5F, 8, true, {2, 8}},
      {-0.5F, 9, true, {0, 9}},       {638.5F, 9, true, {638, 9}},
      {639.5F, 10, false, {640, 10}}, {-32768.5F, 10, false, {-32768, 10}},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that pixels_of(4) counts this case's dot alone.
    state->frame_buffer.pixels.fill(0);
    EXPECT_EQ(error_of([&] { screen.plot_point(c.x, c.y, 4); }), no_error);
    EXPECT_EQ(state->last_point, c.pixel) << c.x << "," << c.y;
    EXPECT_EQ(pixels_of(4).size(), c.drawn ? 1u : 0u) << c.x << "," << c.y;
    if (c.drawn) {
      EXPECT_EQ(state->frame_buffer.at(c.pixel.x, c.pixel.y), 4);
    }
  }
}

TEST_F(ScreenTest, CoordinateOutOfSixteenBitsRaisesOverflowBeforeYIsLookedAt) {
  enter_mode();
  state->last_point = {1, 2};
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  // 32767.5 ties to the even 32768, one past the 16-bit range, and last_point must not move.
  EXPECT_EQ(error_of([&] { screen.plot_point(32767.5F, 0, 4); }), overflow);
  EXPECT_EQ(state->last_point, (PixelPoint{1, 2}));
  EXPECT_EQ(error_of([&] { screen.plot_point(nan, 0, 4); }), overflow);
  EXPECT_EQ(error_of([&] { screen.plot_point(0, std::numeric_limits<Single>::infinity(), 4); }),
            overflow);
  EXPECT_EQ(pixels_of(4).size(), 0u);
}

// The low byte is taken first and capped afterwards: 260 is 0x104 and gives 4, 256 gives 0, and -1
// gives 255, which is capped to 15.
TEST_F(ScreenTest, ColourValuesKeepTheirLowByteCappedAtFifteen) {
  enter_mode();
  struct Case {
    std::int16_t colour;
    graphics::ColourIndex drawn;
  };
  for (const Case c : {Case{0, 0}, Case{4, 4}, Case{15, 15}, Case{16, 15}, Case{255, 15},
                       Case{-1, 15}, Case{256, 0}, Case{260, 4}}) {
    // None of the cases expects 9, so a dot that was not drawn shows up even for colour 0.
    state->frame_buffer.set(3, 3, 9);
    screen.plot_point(3, 3, c.colour);
    EXPECT_EQ(state->frame_buffer.at(3, 3), c.drawn) << c.colour;
  }
  screen.plot_point(4, 4);
  EXPECT_EQ(state->frame_buffer.at(4, 4), 15) << "no colour takes the foreground";
}

// A display that counts its notices, wanting them or not.
class CountingDisplay final : public graphics::Display {
 public:
  explicit CountingDisplay(bool wants) : wants_(wants) {}
  bool can_show(const graphics::ModeDescriptor&) override { return true; }
  void enter_mode(const graphics::ModeDescriptor&, const graphics::FrameBuffer&) override {}
  void load_palette(const graphics::Palette&, graphics::ColourIndex) override {}
  // Counts even when notices are not wanted, so that an unwanted one makes the test fail.
  void pixels_written() override { ++notices; }
  bool wants_pixels_written() const override { return wants_; }
  void leave_mode() override {}
  int notices = 0;

 private:
  bool wants_;
};

TEST_F(ScreenTest, DisplayIsToldOfEveryDotAndArcOnlyWhenItWantsToBe) {
  for (const bool wants : {true, false}) {
    CountingDisplay counting(wants);
    graphics::Screen told{*state, arcs, numbers, counting, errors};
    told.set_screen_mode(12);
    told.plot_point(10, 10, 4);
    told.plot_point(-5, 10, 4);                                   // outside: still an operation
    graphics::draw_arc(told, 320, 240, 50, 4, {0.5F, 1.0F, {}});  // the direct path
    graphics::draw_arc(told, 320, 240, 50, 4);                    // the walk
    // One notice for each of the two dots and two arcs, however many pixels they write; setting
    // the mode adds none.
    EXPECT_EQ(counting.notices, wants ? 4 : 0) << wants;
  }
}

}  // namespace
}  // namespace arcdemo::tests
