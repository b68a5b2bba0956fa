#include "platform/web/canvas_display.h"

#include <cstring>

#include "platform/presentation/refresh_interval.h"
#include "platform/web/page.h"

namespace arcdemo::platform::web {
namespace {

constexpr std::size_t pixel_count =
    static_cast<std::size_t>(graphics::screen_width) * graphics::screen_height;

}  // namespace

CanvasDisplay::CanvasDisplay(int sweep_ms, int operations_per_sweep)
    : pacer_(sweep_ms, operations_per_sweep), rgba_(pixel_count * 4) {}

bool CanvasDisplay::can_show(const graphics::ModeDescriptor& mode) {
  return graphics::has_mode_12_shape(mode) && canvas_ready();
}

// The canvas is copied to when the browser gets its turn (give_turn, a
// paced sweep's wait, the end): the page is painted only then, so an earlier
// copy would never be seen. Entering the mode and loading the palette copy
// nothing; the canvas starts out black.
void CanvasDisplay::enter_mode(const graphics::ModeDescriptor&,
                               const graphics::FrameBuffer& frame_buffer) {
  frame_buffer_ = &frame_buffer;
  show_screen(FrontScreen::graphics);
}

void CanvasDisplay::load_palette(const graphics::Palette& palette, graphics::ColourIndex) {
  // The canvas fills the page's black; the border is not drawn.
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const graphics::Rgb8 colour = graphics::to_8_bit(palette[i]);
    // Bytes R, G, B, A in memory, on WebAssembly's little-endian memory.
    rgba_of_index_[i] = std::uint32_t{colour.r} | std::uint32_t{colour.g} << 8 |
                        std::uint32_t{colour.b} << 16 | 0xFF000000u;
  }
}

void CanvasDisplay::pixels_written() {
  const auto due = pacer_.after_operation(DrawPacer::Clock::now());
  if (!due) return;
  if (key_waiting()) {
    pacer_.cut_short();
    return;
  }
  const auto now = DrawPacer::Clock::now();
  if (now - last_copy_ >= refresh_interval) copy_to_canvas();
  // The page ends the wait early when a key comes.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - DrawPacer::Clock::now());
  web::give_turn(wait.count() > 0 ? wait : std::chrono::milliseconds(0));
  if (key_waiting()) pacer_.cut_short();
}

void CanvasDisplay::show_now() { copy_to_canvas(); }

void CanvasDisplay::leave_mode() {
  copy_to_canvas();
  frame_buffer_ = nullptr;
  show_screen(FrontScreen::text);
}

void CanvasDisplay::give_turn(std::chrono::milliseconds duration) {
  copy_to_canvas();
  web::give_turn(duration);
}

void CanvasDisplay::copy_to_canvas() {
  if (frame_buffer_ == nullptr) return;
  for (std::size_t i = 0; i < pixel_count; ++i) {
    const std::uint32_t colour = rgba_of_index_[frame_buffer_->pixels[i] & 0x0Fu];
    std::memcpy(&rgba_[i * 4], &colour, sizeof colour);
  }
  show_frame(rgba_.data());
  last_copy_ = DrawPacer::Clock::now();
}

}  // namespace arcdemo::platform::web
