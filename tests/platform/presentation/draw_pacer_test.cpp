#include "platform/presentation/draw_pacer.h"

#include <gtest/gtest.h>

namespace arcdemo::platform {
namespace {

using std::chrono::milliseconds;
using Clock = DrawPacer::Clock;

const Clock::time_point start{std::chrono::seconds(1000)};
// A sweep of the scene: 628 arcs.
constexpr int arcs = 628;

TEST(DrawPacer, WithoutASweepTimeNeverWaits) {
  DrawPacer pacer(0, arcs);
  EXPECT_FALSE(pacer.active());
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(pacer.after_operation(start));
  // Nor without the operations to spread it over.
  EXPECT_FALSE(DrawPacer(628, 0).active());
}

TEST(DrawPacer, SpreadsASweepEvenlyOverItsArcs) {
  // 628 ms per sweep of 628 arcs: one arc per millisecond.
  DrawPacer pacer(628, arcs);
  ASSERT_TRUE(pacer.active());
  for (int arc = 1; arc <= arcs * 2; ++arc) {
    // Drawing itself takes no time here, so every arc waits for its slot.
    const auto now = start + milliseconds(arc - 1);
    const auto wait = pacer.after_operation(now);
    ASSERT_TRUE(wait) << "arc " << arc;
    EXPECT_EQ(*wait, start + milliseconds(arc)) << "arc " << arc;
  }
}

TEST(DrawPacer, AddsShortWaitsUpUntilTheyCanBeSlept) {
  // 157 ms per sweep: a quarter of a millisecond per arc.
  DrawPacer pacer(157, arcs);
  int waits = 0;
  Clock::time_point now = start;
  for (int arc = 0; arc < arcs; ++arc) {
    if (const auto wait = pacer.after_operation(now)) {
      EXPECT_GE(*wait - now, DrawPacer::shortest_wait);
      now = *wait;
      ++waits;
    }
  }
  // About every fourth arc sleeps, and the sweep ends on time.
  EXPECT_NEAR(waits, 157, 2);
  EXPECT_GE(now - start, milliseconds(156));
  EXPECT_LE(now - start, milliseconds(157));
}

TEST(DrawPacer, SlowDrawingIsNotSlowedFurther) {
  DrawPacer pacer(628, arcs);
  pacer.after_operation(start);
  // Each arc takes 2 ms, longer than its 1 ms slot, for long enough to lag
  // behind the schedule by more than largest_lag.
  for (int arc = 1; arc < 300; ++arc) {
    EXPECT_FALSE(pacer.after_operation(start + milliseconds(2 * arc))) << "arc " << arc;
  }
}

TEST(DrawPacer, AfterAStallStartsAfreshInsteadOfRushing) {
  DrawPacer pacer(628, arcs);
  ASSERT_TRUE(pacer.after_operation(start));
  // Half a second passes (the window was dragged): no catching up, the next
  // arcs keep their own 1 ms pace from here.
  const auto later = start + milliseconds(500);
  EXPECT_FALSE(pacer.after_operation(later));
  const auto wait = pacer.after_operation(later);
  ASSERT_TRUE(wait);
  EXPECT_EQ(*wait, later + milliseconds(1));
}

TEST(DrawPacer, LongSweepTimesDoNotOverflow) {
  DrawPacer pacer(2'000'000'000, arcs);  // about 23 days per sweep
  Clock::time_point now = start;
  std::optional<Clock::time_point> wait;
  for (int arc = 0; arc < arcs * 3; ++arc) {
    wait = pacer.after_operation(now);
    ASSERT_TRUE(wait);
    now = *wait;
  }
  EXPECT_EQ(now - start, milliseconds(6'000'000'000));
}

TEST(DrawPacer, CutShortTheRestOfTheSweepHasNoWaitsAndTheNextStartsAfresh) {
  DrawPacer pacer(60'000, arcs);  // a minute per sweep: about 96 ms per arc
  ASSERT_TRUE(pacer.after_operation(start));
  pacer.cut_short();
  // A key came: the remaining arcs follow at once, however far ahead of the
  // schedule they get.
  for (int arc = 2; arc <= arcs; ++arc) {
    EXPECT_FALSE(pacer.after_operation(start + milliseconds(arc))) << "arc " << arc;
  }
  EXPECT_TRUE(pacer.is_cut_short());
  // The poll found nothing after all: the next sweep keeps its pace from
  // where it starts, without waiting out the time the cut skipped.
  pacer.sweep_polled();
  EXPECT_FALSE(pacer.is_cut_short());
  const auto later = start + milliseconds(1000);
  const auto wait = pacer.after_operation(later);
  ASSERT_TRUE(wait);
  EXPECT_EQ(*wait - later, std::chrono::nanoseconds(60'000'000'000LL / arcs));
}

TEST(DrawPacer, APollWithoutACutKeepsTheSchedule) {
  DrawPacer pacer(628, arcs);
  ASSERT_TRUE(pacer.after_operation(start));
  pacer.sweep_polled();
  const auto wait = pacer.after_operation(start + milliseconds(1));
  ASSERT_TRUE(wait);
  EXPECT_EQ(*wait, start + milliseconds(2));
}

}  // namespace
}  // namespace arcdemo::platform
