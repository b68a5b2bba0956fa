#pragma once
// A display in memory that calls back after every drawing operation, so a
// test can look at the state between two of the scene's calls.

#include <cstdint>
#include <functional>
#include <utility>

#include "graphics/display.h"

namespace arcdemo::tests {

class ObservedDisplay final : public graphics::Display {
 public:
  using Callback = std::function<void(std::uint64_t operation)>;
  void on_drawing(Callback callback) { callback_ = std::move(callback); }
  void on_enter(std::function<void()> callback) { enter_ = std::move(callback); }
  void on_leave(std::function<void()> callback) { leave_ = std::move(callback); }

  bool can_show(const graphics::ModeDescriptor&) override { return true; }
  void enter_mode(const graphics::ModeDescriptor&, const graphics::FrameBuffer&) override {
    if (enter_) enter_();
  }
  void load_palette(const graphics::Palette&, graphics::ColourIndex) override {}
  void pixels_written() override {
    ++operations_;
    if (callback_) callback_(operations_);
  }
  void leave_mode() override {
    if (leave_) leave_();
  }

 private:
  Callback callback_;
  std::function<void()> enter_;
  std::function<void()> leave_;
  std::uint64_t operations_ = 0;
};

}  // namespace arcdemo::tests
