// Drives plot_point and draw_arc with arbitrary Single bit patterns for every
// argument, with and without angles and aspect, on a real graphics state,
// now and then with a clip window smaller than the screen.
//
// After each call:
// - nothing outside the frame buffer has changed: the guard bands around the
//   graphics state and its fields other than the picture;
// - a raised error is 5 or 6, and a call that raised one drew nothing;
// - otherwise drawing_colour and last_point are what the call asked for;
// - a pixel was written only inside the clip window, only inside the box the
//   figure can reach (its centre plus and minus its radius), and only with
//   the call's colour.
//
// The picture is kept blank between calls: every pixel holds a value that no
// colour has, so that any write shows, the colour 0 included. After a call
// the pixels of its box are checked and blanked again, and then the whole
// picture must be blank: a write outside the box is caught by the same call.
// A call costs one pass over its box and one over the picture, not a clear
// and a rescan of the screen through the mode switch.
//
// Built twice. drawing_fuzzer keeps its radii below 2048, or lets through
// those that raise an error, so that most inputs are fast; drawing_huge_fuzzer
// (ARCDEMO_FUZZ_HUGE_RADII) takes radii from 2048 to the 16-bit limit, where
// the walk's positions wrap and its decision value outgrows 16 bits.

#include <algorithm>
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
#include "graphics/arc_drawing.h"
#include "numeric/hardware_engine.h"
#include "platform/in_memory/headless_display.h"

#ifndef ARCDEMO_FUZZ_HUGE_RADII
#define ARCDEMO_FUZZ_HUGE_RADII 0
#endif

namespace {

using namespace arcdemo;

struct RaisedError {
  numeric::ErrorCode code;
};

class ThrowingErrorSink final : public numeric::ErrorSink {
 protected:
  void deliver_error(numeric::ErrorCode code) override { throw RaisedError{code}; }
};

constexpr std::uint8_t guard_before = 0xA5;
constexpr std::uint8_t guard_after = 0x5A;
// What an unwritten pixel holds: no colour index has this value.
constexpr std::uint8_t blank = 0xEE;
constexpr int width = graphics::screen_width;
constexpr int height = graphics::screen_height;
// Calls per input. A huge radius walks its whole octant, up to 23,170 steps
// of eight points, so its inputs take fewer calls.
constexpr int calls_per_input = ARCDEMO_FUZZ_HUGE_RADII ? 3 : 6;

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

// The harness's own scans run without instrumentation: they read memory that
// is known to be valid, and they are most of the work of an input otherwise.
#define ARCDEMO_UNINSTRUMENTED __attribute__((no_sanitize("address", "undefined", "coverage")))

ARCDEMO_UNINSTRUMENTED bool all_equal(const std::uint8_t* bytes, std::size_t count,
                                      std::uint8_t value) {
  const std::uint64_t pattern = 0x0101010101010101u * value;
  std::uint64_t differs = 0;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    differs |= word ^ pattern;
  }
  for (; i < count; ++i) differs |= static_cast<std::uint64_t>(bytes[i] ^ value);
  return differs == 0;
}

// Inclusive pixel bounds; empty when x0 > x1 or y0 > y1.
struct Box {
  int x0 = 0;
  int x1 = -1;
  int y0 = 0;
  int y1 = -1;
};

Box intersect(const Box& box, const graphics::ClipWindow& clip) {
  return {std::max(box.x0, int{clip.x_min}), std::min(box.x1, int{clip.x_max}),
          std::max(box.y0, int{clip.y_min}), std::min(box.y1, int{clip.y_max})};
}

// Every pixel of the box holds the blank or the colour; the box is blank
// afterwards. Most rows of a box hold no written pixel at all.
ARCDEMO_UNINSTRUMENTED bool take_back(graphics::FrameBuffer& frame, const Box& box,
                                      std::uint8_t colour) {
  bool only_colour = true;
  const auto length = static_cast<std::size_t>(box.x1 - box.x0 + 1);
  for (int y = box.y0; y <= box.y1 && box.x0 <= box.x1; ++y) {
    std::uint8_t* row = frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * width + box.x0;
    if (all_equal(row, length, blank)) continue;
    for (std::size_t x = 0; x < length; ++x) {
      only_colour &= (row[x] == blank) | (row[x] == colour);
      row[x] = blank;
    }
  }
  return only_colour;
}

// The pixel a coordinate rounds to (nearest, ties to even); false when it
// does not fit in 16 bits, which is error 6.
bool pixel_of(numeric::Single value, int& pixel) {
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) return false;
  pixel = static_cast<int>(rounded);
  return true;
}

// What select_colour makes of a colour argument; -1, the foreground colour
// 15, gives 15 as its low bits 255 do.
std::uint8_t colour_of(std::int16_t colour) {
  const auto low_bits = static_cast<std::uint8_t>(static_cast<std::uint16_t>(colour) & 0xFFu);
  return low_bits > 15 ? std::uint8_t{15} : low_bits;
}

// The pixels a figure about (cx, cy) of the given radius can reach: an
// aspect only shortens one axis, and a radius line runs inside the figure.
Box figure_box(int cx, int cy, numeric::Single radius) {
  const double reach = std::fabs(static_cast<double>(radius));
  if (!(reach <= 65536.0)) return {};
  const int r = static_cast<int>(reach) + 2;
  return {cx - r, cx + r, cy - r, cy + r};
}

// The radius as the target draws it; see the header comment.
numeric::Single shaped_radius(numeric::Single radius, std::uint8_t kind) {
  const float magnitude = std::fabs(radius);
  if (ARCDEMO_FUZZ_HUGE_RADII) {
    if (kind & 0x80) return radius;  // every bit pattern, the errors among them
    return 2048.0F + std::fmod(magnitude, 30720.0F);
  }
  // Keep most radii small so that a run covers many calls; the top bit lets
  // through the bit patterns that raise an error.
  if ((kind & 0x80) == 0 || (magnitude >= 2048.0F && magnitude < 32767.5F)) {
    return static_cast<numeric::Single>(std::fmod(radius, 2000.0F));
  }
  return radius;
}

// A clip window inside the screen, at least one pixel wide and high.
graphics::ClipWindow clip_window_from(Input& input) {
  const int x_min = input.byte() * (width - 1) / 255;
  const int x_max = std::min(width - 1, x_min + input.byte() * 3);
  const int y_min = input.byte() * (height - 1) / 255;
  const int y_max = std::min(height - 1, y_min + input.byte() * 2);
  return {static_cast<std::int16_t>(x_min), static_cast<std::int16_t>(x_max),
          static_cast<std::int16_t>(y_min), static_cast<std::int16_t>(y_max)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto engine = numeric::make_hardware_engine();
  static ThrowingErrorSink errors;
  static numeric::Numbers numbers{*engine, errors};
  static platform::HeadlessDisplay display;
  static graphics::ArcDrawing arcs;
  static const auto guarded = [] {
    auto fresh = std::make_unique<GuardedState>();
    fresh->before.fill(guard_before);
    fresh->after.fill(guard_after);
    return fresh;
  }();
  graphics::GraphicsState& state = guarded->state;
  graphics::FrameBuffer& frame = state.frame_buffer;
  static const graphics::ClipWindow screen_clip = [] {
    graphics::Screen screen{guarded->state, arcs, numbers, display, errors};
    screen.set_screen_mode(12);
    guarded->state.frame_buffer.pixels.fill(blank);
    return guarded->state.clip_window;
  }();

  numbers.reset_arithmetic();
  graphics::Screen screen{state, arcs, numbers, display, errors};

  Input input(data, size);
  for (int call = 0; call < calls_per_input && !input.empty(); ++call) {
    const std::uint8_t kind = input.byte();
    const graphics::ClipWindow clip = (kind & 0x10) ? clip_window_from(input) : screen_clip;
    state.clip_window = clip;
    const numeric::Single x = input.single();
    const numeric::Single y = input.single();
    const auto colour = static_cast<std::int16_t>(input.word());
    int px = 0;  // the point's pixel, or the centre's
    int py = 0;
    Box reach;
    bool raised = false;
    try {
      if ((kind & 1) == 0) {
        screen.plot_point(x, y, colour);
        check(pixel_of(x, px) && pixel_of(y, py));
        reach = {px, px, py, py};
      } else {
        const numeric::Single radius = shaped_radius(input.single(), kind);
        graphics::ArcOptions options;
        if (kind & 2) options.start_angle = input.single();
        if (kind & 4) options.end_angle = input.single();
        if (kind & 8) options.aspect = input.single();
        graphics::draw_arc(screen, x, y, radius, colour, options);
        check(pixel_of(x, px) && pixel_of(y, py));
        reach = figure_box(px, py, radius);
      }
    } catch (const RaisedError& error) {
      check(error.code == numeric::error::illegal_function_call ||
            error.code == numeric::error::overflow);
      raised = true;
    }
    check(all_equal(guarded->before.data(), guarded->before.size(), guard_before));
    check(all_equal(guarded->after.data(), guarded->after.size(), guard_after));
    check(state.current_mode == &graphics::mode_12);
    check(std::memcmp(&state.clip_window, &clip, sizeof clip) == 0);
    check(state.foreground_colour == 15);
    check(state.aspect_times_256 == 256 && state.inverse_aspect_times_256 == 256);
    check(state.drawing_colour <= 15);
    if (!raised) {
      check(state.drawing_colour == colour_of(colour));
      check(state.last_point.x == px && state.last_point.y == py);
      if ((kind & 1) == 0 && clip.contains(px, py)) check(frame.at(px, py) == state.drawing_colour);
      check(take_back(frame, intersect(reach, clip), state.drawing_colour));
    }
    check(all_equal(frame.pixels.data(), frame.pixels.size(), blank));
  }
  return 0;
}
