#pragma once
// A display that lives in memory alone: it always accepts the mode and shows
// nothing. Runs without a screen (the renderer, the tests) use it.

#include "graphics/display.h"

namespace arcdemo::platform {

class HeadlessDisplay final : public graphics::Display {
 public:
  bool can_show(const graphics::ModeDescriptor&) override { return available_; }
  void enter_mode(const graphics::ModeDescriptor&,
                  const graphics::FrameBuffer& frame_buffer) override {
    frame_buffer_ = &frame_buffer;
    ++mode_switches_;
  }
  void load_palette(const graphics::Palette& palette, graphics::ColourIndex border) override {
    palette_ = palette;
    border_ = border;
  }
  void pixels_written() override {}
  bool wants_pixels_written() const override { return false; }
  void leave_mode() override {
    frame_buffer_ = nullptr;
    ++mode_leaves_;
  }

  void set_available(bool available) { available_ = available; }
  const graphics::FrameBuffer* shown() const { return frame_buffer_; }
  const graphics::Palette& palette() const { return palette_; }
  graphics::ColourIndex border() const { return border_; }
  int mode_switches() const { return mode_switches_; }
  int mode_leaves() const { return mode_leaves_; }

 private:
  bool available_ = true;
  const graphics::FrameBuffer* frame_buffer_ = nullptr;
  graphics::Palette palette_{};
  graphics::ColourIndex border_ = 0;
  int mode_switches_ = 0;
  int mode_leaves_ = 0;
};

}  // namespace arcdemo::platform
