#pragma once
// The graphics screen as a desktop window, through SDL2, and the keyboard of
// that window. One object plays both parts because SDL delivers the keys
// with the window's events. Every SDL call is made on the thread that draws.
//
// Nothing appears until enter_mode(); leave_mode() closes the window.
// Pixels written into the frame buffer reach the window within one refresh
// (about 16 ms), so the picture grows while the scene runs; presenting never
// waits for the monitor's vertical refresh. Events are taken in
// pixels_written() when a refresh is due and in every keyboard call.
//
// The window's close button puts Esc (character 1B, scan 01) into the key
// buffer, so the run ends in order at its next key poll; close_requested()
// tells it apart from a typed Esc.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/pc_keyboard/pc_keys.h"
#include "graphics/display.h"
#include "graphics/frame_buffer.h"
#include "graphics/mode.h"
#include "platform/presentation/environment_settings.h"

namespace arcdemo::platform {

// What besides the window's own keys cuts a paced sweep short: the
// terminal's keys and a termination request (terminal_pacing_watch.h).
class PacingWatch {
 public:
  virtual ~PacingWatch() = default;
  // Sleeps until `deadline`, or until a key or a request may have come.
  virtual void sleep_until(std::chrono::steady_clock::time_point deadline) = 0;
  // Whether a key is waiting or the run is asked to end.
  virtual bool cut_short() = 0;
};

// The key that the window's close button puts into the buffer.
constexpr console::KeyPress close_request_key = console::escape_key;

class SdlWindow final : public graphics::Display, public console::Keyboard {
 public:
  explicit SdlWindow(WindowSettings settings = {});
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Display. can_show() starts SDL's video and prepares the window, still
  // hidden; it is false when no real display can be reached (see
  // video_driver_shows_picture()) or the window cannot be made.
  bool can_show(const graphics::ModeDescriptor& mode) override;
  // Shows the window; can_show() must have said yes.
  void enter_mode(const graphics::ModeDescriptor& mode,
                  const graphics::FrameBuffer& frame_buffer) override;
  void load_palette(const graphics::Palette& palette, graphics::ColourIndex border) override;
  void pixels_written() override;
  void show_now() override;
  // Closes the window and stops SDL's video; keys still waiting stay.
  void leave_mode() override;

  // Keyboard.
  bool enhanced() const override { return true; }
  bool key_waiting() override;
  console::KeyPress take_key() override;
  void discard_waiting() override;
  // Without a window on the screen no key can come: gives close_request_key
  // at once. After a close request, likewise.
  console::KeyPress wait_key() override;

  // While a sweep is paced, `watch` (may be null, then only the window's
  // keys count) ends the waits early; from the moment a key waits or the
  // run is asked to end, the rest of the sweep is drawn without waiting.
  void set_pacing_watch(PacingWatch* watch);

  // The connection to the display broke: from now on nothing calls SDL or
  // the display again, and the window counts as closed.
  void forget_display();

  // Whether the window's close button was used.
  bool close_requested() const;

  // For a wait outside the window (a read of redirected input): the
  // descriptor that becomes readable when the display has events for the
  // window, -1 when none can be told or no window is shown; and the
  // handling of those events (the picture redrawn where needed). The latter
  // says whether the window's close button has been used.
  bool window_shown() const;
  int display_descriptor();
  bool handle_display_events();

  // Why the last can_show() said no, in a few words; empty after a yes.
  const std::string& failure() const;

  // The window's content as it is drawn now (picture and the black around
  // it), drawn afresh and read back from the window's surface; none without
  // a window. For tests and screenshots.
  struct Capture {
    int width_px = 0;
    int height_px = 0;
    std::vector<graphics::Rgb8> pixels;  // rows from the top

    graphics::Rgb8 at(int x, int y) const {
      return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px) +
                    static_cast<std::size_t>(x)];
    }
  };
  std::optional<Capture> capture();

  // Resizes the window (screen units), as the user may; for tests.
  void resize(int width, int height);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace arcdemo::platform
