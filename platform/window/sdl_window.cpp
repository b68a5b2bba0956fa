#include "platform/window/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include <time.h>

#include "platform/presentation/draw_pacer.h"
#include "platform/presentation/key_buffer.h"
#include "platform/presentation/refresh_interval.h"
#include "platform/presentation/window_viewport.h"
#include "platform/window/scaled_picture.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/video_start.h"
#include "platform/window/wayland_frame.h"
#include "platform/window/window_icon.h"
#include "platform/window/x11_connection.h"

namespace arcdemo::platform {
namespace {

using Clock = std::chrono::steady_clock;
using graphics::screen_height;
using graphics::screen_width;

// Presenting takes at most one eighth of the time, however slow the renderer
// is (a virtual X server takes several milliseconds per frame), so showing
// the picture cannot slow the scene much; a fast one keeps the full rate.
constexpr int refresh_cost_share = 8;
constexpr int smallest_window_px = 160;
// How long the end waits for a Wayland compositor to show the last picture:
// a few of its repaints.
constexpr auto last_picture_wait = std::chrono::milliseconds(100);

// pixels_written() runs after every arc, so the test for a due refresh uses
// the cheapest monotonic clock there is: its ticks of a few milliseconds are
// fine against a 16 ms refresh. It shares the epoch of steady_clock.
Clock::time_point coarse_now() {
#ifdef CLOCK_MONOTONIC_COARSE
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return Clock::time_point(std::chrono::seconds(now.tv_sec) +
                           std::chrono::nanoseconds(now.tv_nsec));
#else
  return Clock::now();
#endif
}

// The window shows the one screen mode the program draws in.
constexpr const graphics::ModeDescriptor& shown_mode = graphics::mode_12;
static_assert(std::tuple_size_v<graphics::Palette> == shown_mode.colours);
// A pixel's colour index keeps the bits of the highest colour.
constexpr std::uint8_t colour_bits = shown_mode.highest_colour;

// Drivers whose windows have a surface in memory of their own. On these the
// program draws into that surface itself, and SDL is told not to build it
// from an OpenGL texture, which costs a 640x480 picture of 16 colours far
// more to start (libGL, Mesa and its threads) than it could save per frame.
// Other drivers (Wayland) have no surface but SDL's texture one.
bool driver_has_own_surface(std::string_view driver) {
  return driver == "x11" || driver == "offscreen" || driver == "dummy";
}

PixelRows rows_of(SDL_Surface* surface) {
  return {static_cast<std::uint32_t*>(surface->pixels), surface->pitch, surface->w, surface->h};
}

}  // namespace

struct SdlWindow::State {
  explicit State(WindowSettings chosen)
      : settings(chosen), pacer(chosen.sweep_ms, chosen.operations_per_sweep) {}

  bool create_window();
  void destroy_window();

  void pump_events();
  void handle(const SDL_Event& event);
  void request_close();

  bool refresh_due(Clock::time_point now) const { return now >= next_refresh; }
  void refresh(Clock::time_point now);
  // What was drawn since the last refresh, presented and, on Wayland,
  // waited for until the compositor shows it: the window is about to close.
  void show_last_picture();
  // Brings the window's surface up to date with the frame buffer: all of it
  // when `whole` or the window was damaged, else the rows that changed.
  // Says which rows of the surface it drew, none when it drew nothing.
  std::optional<SDL_Rect> draw_window(bool whole);
  // The surface to draw into: the window's own, or one of 32-bit pixels
  // the window's is copied from when its pixels have another size.
  SDL_Surface* drawing_surface(SDL_Surface* window_surface);
  void pace(Clock::time_point now);
  bool pacing_cut_short();

  WindowSettings settings;
  SdlVideo video;
  SDL_Window* window = nullptr;
  SDL_Surface* conversion_surface = nullptr;  // owned; see drawing_surface()
  bool shown = false;

  const graphics::FrameBuffer* frame_buffer = nullptr;
  // The frame buffer as the window shows it, to draw only rows that changed.
  std::unique_ptr<graphics::FrameBuffer> shown_picture = std::make_unique<graphics::FrameBuffer>();
  graphics::Palette palette{};
  graphics::Rgb8 border{0, 0, 0};
  bool picture_changed = false;  // the frame buffer was written since the window was drawn
  bool window_damaged = false;   // resized, uncovered or a new palette: draw all again
  Clock::time_point next_refresh{};

  DrawPacer pacer;
  PacingWatch* pacing_watch = nullptr;
  KeyBuffer keys;
  KeyTranslator translator{keys};
  bool close_was_requested = false;
  std::string failure;
};

bool SdlWindow::State::create_window() {
  SDL_Rect usable{0, 0, screen_width, screen_height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const int scale = choose_window_scale({usable.w, usable.h}, settings.scale);

  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow("arcdemo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            screen_width * scale, screen_height * scale, flags);
  if (window == nullptr) return false;
  set_window_icon(window);
  SDL_SetWindowMinimumSize(window, smallest_window_px, smallest_window_px * 3 / 4);

  // SDL reads the hint when the window's surface is first asked for.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver_has_own_surface(driver)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Where SDL builds the surface from a texture, it never waits for the monitor.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  const bool has_surface = SDL_GetWindowSurface(window) != nullptr;
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  if (!has_surface) {
    destroy_window();
    return false;
  }
  return true;
}

void SdlWindow::State::destroy_window() {
  if (conversion_surface != nullptr) SDL_FreeSurface(conversion_surface);
  if (window != nullptr) SDL_DestroyWindow(window);
  conversion_surface = nullptr;
  window = nullptr;
  shown = false;
}

void SdlWindow::State::pump_events() {
  if (!video.started()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  translator.events_done();
}

void SdlWindow::State::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      request_close();
      break;
    case SDL_KEYDOWN:
      translator.key_down(event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod);
      break;
    case SDL_TEXTINPUT:
      translator.text_input(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          request_close();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Keys released elsewhere are never reported here: let go of every
          // key SDL still holds, so no modifier stays down.
          translator.events_done();
          SDL_ResetKeyboard();
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          window_damaged = true;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void SdlWindow::State::request_close() {
  if (close_was_requested) return;
  close_was_requested = true;
  keys.push(close_request_key);
}

void SdlWindow::State::refresh(Clock::time_point now) {
  const auto start = Clock::now();
  pump_events();
  if (shown && (picture_changed || window_damaged)) {
    if (const auto drawn = draw_window(false)) SDL_UpdateWindowSurfaceRects(window, &*drawn, 1);
  }
  const auto cost = Clock::now() - start;
  next_refresh = now + std::max<Clock::duration>(refresh_interval, refresh_cost_share * cost);
}

void SdlWindow::State::show_last_picture() {
  if (picture_changed || window_damaged) {
    if (const auto drawn = draw_window(false)) SDL_UpdateWindowSurfaceRects(window, &*drawn, 1);
  }
  wait_until_wayland_shows(window, last_picture_wait);
}

SDL_Surface* SdlWindow::State::drawing_surface(SDL_Surface* window_surface) {
  if (window_surface->format->BytesPerPixel == sizeof(std::uint32_t)) return window_surface;
  if (conversion_surface != nullptr &&
      (conversion_surface->w != window_surface->w || conversion_surface->h != window_surface->h)) {
    SDL_FreeSurface(conversion_surface);
    conversion_surface = nullptr;
  }
  if (conversion_surface == nullptr) {
    conversion_surface = SDL_CreateRGBSurfaceWithFormat(0, window_surface->w, window_surface->h, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  }
  return conversion_surface;
}

std::optional<SDL_Rect> SdlWindow::State::draw_window(bool whole) {
  SDL_Surface* const surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || frame_buffer == nullptr) return std::nullopt;
  SDL_Surface* const target = drawing_surface(surface);
  if (target == nullptr) return std::nullopt;

  Size window_size;
  SDL_GetWindowSize(window, &window_size.width, &window_size.height);
  const PixelRect rect = picture_rect(window_size, {surface->w, surface->h});
  whole = whole || window_damaged;
  RowRange rows{0, screen_height};
  if (!whole) rows = changed_rows(*shown_picture, *frame_buffer);
  picture_changed = false;
  window_damaged = false;
  if (rows.empty()) return std::nullopt;

  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return std::nullopt;
  SurfaceColours colours{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const graphics::Rgb8 colour = graphics::to_8_bit(palette[i]);
    colours[i] = SDL_MapRGB(target->format, colour.r, colour.g, colour.b);
  }
  if (whole) {
    fill_pixels(rows_of(target), {0, 0, target->w, target->h},
                SDL_MapRGB(target->format, border.r, border.g, border.b));
  }
  draw_scaled_picture(*frame_buffer, colours, rect, rows_of(target), rows.first, rows.end);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

  const auto first = frame_buffer->pixels.begin() + rows.first * screen_width;
  std::copy(first, frame_buffer->pixels.begin() + rows.end * screen_width,
            shown_picture->pixels.begin() + rows.first * screen_width);

  SDL_Rect drawn{0, 0, surface->w, surface->h};
  if (!whole) {
    // The target rows of the changed frame-buffer rows, whatever the scale.
    const int top = rect.y + rows.first * rect.height / screen_height;
    const int bottom = rect.y + (rows.end * rect.height + screen_height - 1) / screen_height;
    drawn = {rect.x, top, rect.width, std::min(bottom, rect.y + rect.height) - top};
  }
  if (target != surface) SDL_BlitSurface(target, &drawn, surface, &drawn);
  return drawn;
}

bool SdlWindow::State::pacing_cut_short() {
  if (!pacer.is_cut_short() &&
      (!keys.empty() || (pacing_watch != nullptr && pacing_watch->cut_short()))) {
    pacer.cut_short();
  }
  return pacer.is_cut_short();
}

void SdlWindow::State::pace(Clock::time_point now) {
  const auto wait_until = pacer.after_operation(now);
  if (!wait_until) return;
  // A waiting key ends the run after this sweep: finish it without waiting.
  for (auto time = now; time < *wait_until && !pacing_cut_short(); time = Clock::now()) {
    if (refresh_due(time)) {
      refresh(time);
      continue;
    }
    const auto until = std::min(*wait_until, next_refresh);
    if (pacing_watch != nullptr) {
      pacing_watch->sleep_until(until);
    } else {
      std::this_thread::sleep_until(until);
    }
    // A key typed in the window meanwhile counts at once, not at the next
    // refresh, which a slow display puts off.
    pump_events();
  }
}

SdlWindow::SdlWindow(WindowSettings settings) : state_(std::make_unique<State>(settings)) {}

SdlWindow::~SdlWindow() { leave_mode(); }

bool SdlWindow::can_show(const graphics::ModeDescriptor& mode) {
  State& s = *state_;
  if (!graphics::has_mode_12_shape(mode)) {
    s.failure = "only the 640x480 16-colour screen can be shown";
    return false;
  }
  if (s.window != nullptr) return true;

  if (!s.video.start_with_window([&s] { return s.create_window(); }, s.failure)) {
    return false;
  }
  s.failure.clear();
  return true;
}

void SdlWindow::enter_mode(const graphics::ModeDescriptor& mode,
                           const graphics::FrameBuffer& frame_buffer) {
  State& s = *state_;
  if (s.window == nullptr && !can_show(mode)) return;
  s.frame_buffer = &frame_buffer;
  s.picture_changed = true;
  s.window_damaged = true;  // a new surface, or another frame buffer
  if (!s.shown) {
    SDL_ShowWindow(s.window);
    SDL_RaiseWindow(s.window);
    if (s.settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);
    s.shown = true;
  }
  s.refresh(Clock::now());
}

void SdlWindow::load_palette(const graphics::Palette& palette, graphics::ColourIndex border) {
  State& s = *state_;
  s.palette = palette;
  s.border = graphics::to_8_bit(palette[border & colour_bits]);
  s.picture_changed = true;
  s.window_damaged = true;
}

void SdlWindow::pixels_written() {
  State& s = *state_;
  s.picture_changed = true;
  if (s.window == nullptr) return;
  const auto now = coarse_now();
  if (s.refresh_due(now)) s.refresh(now);
  if (s.pacer.active()) s.pace(Clock::now());
}

void SdlWindow::show_now() {
  State& s = *state_;
  if (s.window != nullptr) s.refresh(Clock::now());
}

void SdlWindow::set_pacing_watch(PacingWatch* watch) { state_->pacing_watch = watch; }

void SdlWindow::forget_display() {
  State& s = *state_;
  SDL_FreeSurface(s.conversion_surface);  // memory alone: no call to the display
  s.conversion_surface = nullptr;
  s.window = nullptr;
  s.shown = false;
  s.video.forget();
  s.frame_buffer = nullptr;
}

void SdlWindow::leave_mode() {
  State& s = *state_;
  if (s.shown) s.show_last_picture();
  if (s.shown && s.settings.fullscreen) SDL_ShowCursor(SDL_ENABLE);
  s.destroy_window();
  s.frame_buffer = nullptr;
  s.video.stop();
}

bool SdlWindow::key_waiting() {
  State& s = *state_;
  s.pacer.sweep_polled();
  s.pump_events();
  const auto now = Clock::now();
  if (s.window != nullptr && s.refresh_due(now)) s.refresh(now);
  return !s.keys.empty();
}

console::KeyPress SdlWindow::take_key() {
  // Only called after key_waiting() said yes; should the buffer be empty
  // after all, wait rather than invent a key.
  if (state_->keys.empty()) return wait_key();
  return state_->keys.pop();
}

void SdlWindow::discard_waiting() {
  state_->pump_events();
  state_->keys.clear();
}

console::KeyPress SdlWindow::wait_key() {
  State& s = *state_;
  for (;;) {
    s.pump_events();
    if (!s.keys.empty()) return s.keys.pop();
    if (s.close_was_requested || !s.shown) return close_request_key;
    const auto now = Clock::now();
    if (s.refresh_due(now)) s.refresh(now);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(refresh_interval.count()));
  }
}

bool SdlWindow::close_requested() const { return state_->close_was_requested; }

bool SdlWindow::window_shown() const { return state_->shown; }

int SdlWindow::display_descriptor() {
  return state_->shown ? x11_connection_descriptor(state_->window) : -1;
}

bool SdlWindow::handle_display_events() {
  State& s = *state_;
  if (s.shown) s.refresh(Clock::now());
  return s.close_was_requested;
}

const std::string& SdlWindow::failure() const { return state_->failure; }

std::optional<SdlWindow::Capture> SdlWindow::capture() {
  State& s = *state_;
  if (s.window == nullptr) return std::nullopt;
  s.pump_events();
  // Drawn and shown, so that the screen and the next refresh agree with it.
  if (s.draw_window(true)) SDL_UpdateWindowSurface(s.window);
  SDL_Surface* const surface = SDL_GetWindowSurface(s.window);
  if (surface == nullptr) return std::nullopt;
  SDL_Surface* const argb_surface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb_surface == nullptr) return std::nullopt;
  Capture result;
  result.width_px = argb_surface->w;
  result.height_px = argb_surface->h;
  result.pixels.reserve(static_cast<std::size_t>(result.width_px) *
                        static_cast<std::size_t>(result.height_px));
  for (int y = 0; y < argb_surface->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const unsigned char*>(argb_surface->pixels) +
        static_cast<std::ptrdiff_t>(y) * argb_surface->pitch);
    for (int x = 0; x < argb_surface->w; ++x) {
      result.pixels.push_back({static_cast<std::uint8_t>(row[x] >> 16),
                               static_cast<std::uint8_t>(row[x] >> 8),
                               static_cast<std::uint8_t>(row[x])});
    }
  }
  SDL_FreeSurface(argb_surface);
  return result;
}

void SdlWindow::resize(int width, int height) {
  State& s = *state_;
  if (s.window == nullptr) return;
  SDL_SetWindowSize(s.window, width, height);
  s.window_damaged = true;
  s.pump_events();
}

}  // namespace arcdemo::platform
