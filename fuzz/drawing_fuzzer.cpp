// Drives plot_point and draw_arc with arbitrary Single bit patterns for every
// argument, with and without angles and aspect, on a real graphics state.
// After each call nothing outside the frame buffer may have changed, every
// pixel must hold a palette index, and a raised error must be 5 or 6.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/check.h"
#include "graphics/arc.h"
#include "numeric/hardware_engine.h"
#include "platform/headless_display.h"

namespace {

using namespace arcdemo;

struct RaisedError {
  numeric::ErrorCode code;
};

class ThrowingErrorSink final : public numeric::ErrorSink {
 protected:
  void deliver_error(numeric::ErrorCode code) override { throw RaisedError{code}; }
};

// The graphics state between two guard bands that must stay untouched.
struct GuardedState {
  std::array<std::uint8_t, 4096> before;
  graphics::GraphicsState state;
  std::array<std::uint8_t, 4096> after;
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return used_ >= size_; }
  std::uint8_t byte() { return used_ < size_ ? data_[used_++] : 0; }
  std::uint32_t word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | byte();
    return value;
  }
  numeric::Single single() { return numeric::single_from_bits(word()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto engine = numeric::make_hardware_engine();
  static ThrowingErrorSink errors;
  static numeric::Numbers numbers{*engine, errors};
  static platform::HeadlessDisplay display;
  static auto guarded = std::make_unique<GuardedState>();

  guarded->before.fill(0xA5);
  guarded->after.fill(0x5A);
  guarded->state.current_mode = nullptr;
  numbers.reset_arithmetic();
  graphics::Screen screen{guarded->state, numbers, display, errors};
  screen.set_screen_mode(12);  // clears the frame buffer
  const graphics::ClipWindow clip = guarded->state.clip_window;

  Input input(data, size);
  for (int call = 0; call < 6 && !input.empty(); ++call) {
    const std::uint8_t kind = input.byte();
    const numeric::Single x = input.single();
    const numeric::Single y = input.single();
    const auto colour = static_cast<std::int16_t>(input.word());
    try {
      if ((kind & 1) == 0) {
        screen.plot_point(x, y, colour);
      } else {
        numeric::Single radius = input.single();
        // Keep most radii small so that a run covers many calls; the large
        // ones still come through the top bit.
        if ((kind & 0x80) == 0) radius = static_cast<numeric::Single>(std::fmod(radius, 2000.0F));
        graphics::ArcOptions options;
        if (kind & 2) options.start_angle = input.single();
        if (kind & 4) options.end_angle = input.single();
        if (kind & 8) options.aspect = input.single();
        graphics::draw_arc(screen, x, y, radius, colour, options);
      }
    } catch (const RaisedError& raised) {
      check(raised.code == numeric::error::illegal_function_call ||
            raised.code == numeric::error::overflow);
    }
    for (const auto guard : guarded->before) check(guard == 0xA5);
    for (const auto guard : guarded->after) check(guard == 0x5A);
    const graphics::GraphicsState& state = guarded->state;
    check(state.current_mode == &graphics::mode_12);
    check(std::memcmp(&state.clip_window, &clip, sizeof clip) == 0);
    check(state.foreground_colour == 15);
    check(state.aspect_times_256 == 256 && state.inverse_aspect_times_256 == 256);
    check(state.drawing_colour <= 15);
  }
  for (const auto pixel : guarded->state.frame_buffer.pixels) check(pixel <= 15);
  return 0;
}
