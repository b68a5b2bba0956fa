#pragma once
// Slows the drawing down so that one sweep of arcs lasts at least a given
// time, the waiting spread evenly over the drawing operations (a dot or an
// arc each), so the picture grows smoothly instead of in bursts.

#include <chrono>
#include <cstdint>
#include <optional>

namespace arcdemo::platform {

class DrawPacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Waits shorter than this are put off and added to a later one, because
  // the system's sleep is not finer.
  static constexpr Clock::duration shortest_wait = std::chrono::milliseconds(1);
  // Lagging further behind than this (the machine was busy, the window was
  // being dragged) starts the schedule afresh instead of catching up at full
  // speed.
  static constexpr Clock::duration largest_lag = std::chrono::milliseconds(100);

  // Each sweep of `operations_per_sweep` drawing operations lasts at least
  // sweep_ms; either 0: no pacing.
  DrawPacer(int sweep_ms, int operations_per_sweep);

  bool active() const { return sweep_ns_ > 0 && operations_per_sweep_ > 0; }
  std::int64_t operations_per_sweep() const { return operations_per_sweep_; }

  // Records one drawing operation finished at `now`. Returns the moment to
  // wait for before the next one, or none when no wait is due yet (nor
  // while the pacing is cut short).
  std::optional<Clock::time_point> after_operation(Clock::time_point now);

  // A key is waiting, or the run is asked to end: the rest of the sweep is
  // drawn without waits, so the poll after it comes at once.
  void cut_short() { cut_short_ = true; }
  bool is_cut_short() const { return cut_short_; }
  // At the poll after the sweep: should the run go on, its next operation
  // starts the schedule afresh rather than waiting out the time skipped.
  void sweep_polled();

 private:
  std::int64_t sweep_ns_ = 0;
  std::int64_t operations_per_sweep_ = 0;
  std::optional<Clock::time_point> schedule_start_;
  std::int64_t operations_since_start_ = 0;
  bool cut_short_ = false;
};

}  // namespace arcdemo::platform
