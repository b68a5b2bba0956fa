#pragma once
// The graphics screen as the page's <canvas>. The frame buffer is turned
// into RGBA through the palette and copied into the canvas whenever the
// browser gets its turn: at every key poll (after each sweep) and, when a
// sweep time is asked for, during the waits that spread a sweep over it. A
// key typed during a wait ends it, and the rest of the sweep is drawn
// without waits, so that the poll after it comes at once.
// leave_mode() copies the last picture and hides the canvas behind the text
// screen; the canvas keeps that picture.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/display.h"
#include "graphics/frame_buffer.h"
#include "graphics/mode.h"
#include "platform/presentation/draw_pacer.h"

namespace arcdemo::platform::web {

class CanvasDisplay final : public graphics::Display {
 public:
  // Each sweep of `operations_per_sweep` drawing operations lasts at least
  // sweep_ms; 0: as fast as the page allows.
  CanvasDisplay(int sweep_ms, int operations_per_sweep);

  bool can_show(const graphics::ModeDescriptor& mode) override;
  void enter_mode(const graphics::ModeDescriptor& mode,
                  const graphics::FrameBuffer& frame_buffer) override;
  void load_palette(const graphics::Palette& palette, graphics::ColourIndex border) override;
  void pixels_written() override;
  void show_now() override;
  void leave_mode() override;

  // Copies the picture into the canvas (when the mode is on) and gives the
  // browser its turn.
  void give_turn(std::chrono::milliseconds duration = std::chrono::milliseconds(0));

  // Whether a key is waiting for the program; asked after each wait.
  void watch_keys(std::function<bool()> key_waiting) { key_waiting_ = std::move(key_waiting); }
  // The key poll after a sweep.
  void sweep_polled() { pacer_.sweep_polled(); }

 private:
  void copy_to_canvas();
  bool key_waiting() { return key_waiting_ && key_waiting_(); }

  DrawPacer pacer_;
  std::function<bool()> key_waiting_;
  const graphics::FrameBuffer* frame_buffer_ = nullptr;
  std::array<std::uint32_t, 16> rgba_of_index_{};
  std::vector<std::uint8_t> rgba_;
  DrawPacer::Clock::time_point last_copy_{};
};

}  // namespace arcdemo::platform::web
