#include "platform/presentation/draw_pacer.h"

namespace arcdemo::platform {

DrawPacer::DrawPacer(int sweep_ms, int operations_per_sweep)
    : sweep_ns_(sweep_ms > 0 ? std::int64_t{sweep_ms} * 1'000'000 : 0),
      operations_per_sweep_(operations_per_sweep > 0 ? operations_per_sweep : 0) {}

std::optional<DrawPacer::Clock::time_point> DrawPacer::after_operation(Clock::time_point now) {
  if (!active() || cut_short_) return std::nullopt;
  if (!schedule_start_) {
    schedule_start_ = now;
    operations_since_start_ = 0;
  }
  ++operations_since_start_;
  // Computed from the start of the schedule, so rounding never accumulates;
  // whole sweeps apart, so that a long sweep time cannot overflow.
  const std::int64_t whole_sweeps = operations_since_start_ / operations_per_sweep_;
  const std::int64_t part = operations_since_start_ % operations_per_sweep_;
  const auto due =
      *schedule_start_ +
      std::chrono::nanoseconds(whole_sweeps * sweep_ns_ + part * sweep_ns_ / operations_per_sweep_);
  if (now - due > largest_lag) {
    schedule_start_ = now;
    operations_since_start_ = 0;
    return std::nullopt;
  }
  if (due - now < shortest_wait) return std::nullopt;
  return due;
}

void DrawPacer::sweep_polled() {
  if (!cut_short_) return;
  cut_short_ = false;
  schedule_start_.reset();
}

}  // namespace arcdemo::platform
