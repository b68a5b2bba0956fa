// The window on a real video driver: run under a virtual X server, or with
// SDL_VIDEODRIVER=offscreen.
#include "platform/window/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/x11_keyboard_compose.h"

namespace arcdemo::platform {
namespace {

using graphics::Rgb8;

// What palette entries 0, 4, 8 and 15 come to in 8 bits under default_palette; the tests write
// those indices and expect these colours back.
constexpr Rgb8 black{0, 0, 0};
constexpr Rgb8 red{170, 0, 0};
constexpr Rgb8 dark_grey{85, 85, 85};
constexpr Rgb8 white{255, 255, 255};

// Sets or removes environment variables for one test and puts them back.
class EnvironmentOverride {
 public:
  EnvironmentOverride(const char* name, const char* value) : name_(name) {
    // The old value is copied before the variable changes, because the pointer from getenv may not
    // survive a later setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentOverride() {
    // An empty optional means the variable was absent. One that was set to an empty string holds
    // that string and comes back as set.
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  // A copy would restore the variable a second time, at the end of its own life.
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Puts the key press straight into SDL's queue, so no focus or real keyboard is involved. SDL must
// already be started. SDL_PushEvent gives 1 only when the event was queued: 0 means an event
// filter dropped it, a negative number an error. The ASSERT leaves this helper only; the calling
// test goes on.
void push_key(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = keycode;
  event.key.keysym.mod = modifiers;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void push_text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The event holds its text in a fixed array: a longer string is cut to fit and stays terminated.
  SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void push_close_button() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class ShownWindow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.can_show(graphics::mode_12))
        << "needs a display: run under a virtual X server or with SDL_VIDEODRIVER=offscreen ("
        << window.failure() << ")";
  }

  // Tests that fill frame_buffer first see their pixels at once; later writes need another
  // pixels_written to appear.
  void show() {
    window.enter_mode(graphics::mode_12, frame_buffer);
    window.load_palette(graphics::default_palette, 0);
    window.pixels_written();
  }

  // ASSERT cannot be used in a function that returns a value, so a missing capture is recorded as
  // a failure and the caller gets an empty picture.
  SdlWindow::Capture capture() {
    const auto picture = window.capture();
    if (!picture) ADD_FAILURE() << "no capture";
    return picture.value_or(SdlWindow::Capture{});
  }

  // The window manager may take a while to apply a new size: on a loaded
  // machine seconds, so the wait is bounded at 10 s.
  SdlWindow::Capture capture_at_width(int width_px) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    SdlWindow::Capture picture = capture();
    while (picture.width_px != width_px && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      picture = capture();
    }
    return picture;
  }

  SdlWindow window{WindowSettings{.scale = 2}};
  graphics::FrameBuffer frame_buffer;
};

TEST_F(ShownWindow, ShowsEveryPixelThroughThePaletteAtTwiceItsSize) {
  for (int y = 0; y < graphics::screen_height; ++y) {
    for (int x = 0; x < graphics::screen_width; ++x) {
      // Colours run three pixels wide and two rows high, shifted by five entries every two rows,
      // so that a slip of a row or column shows. At (10, 10) this gives (3 + 25) % 16 = 12, before
      // the two writes below replace it and its neighbour.
      frame_buffer.set(x, y, static_cast<graphics::ColourIndex>((x / 3 + y / 2 * 5) % 16));
    }
  }
  frame_buffer.set(10, 10, 4);
  frame_buffer.set(11, 10, 8);
  show();

  const SdlWindow::Capture picture = capture();
  ASSERT_EQ(picture.width_px, 2 * graphics::screen_width);
  ASSERT_EQ(picture.height_px, 2 * graphics::screen_height);
  // Frame pixel (10, 10) covers columns 20 and 21 of rows 20 and 21; its right neighbour covers
  // columns 22 and 23 of the same rows.
  for (const int dy : {0, 1}) {
    for (const int dx : {0, 1}) {
      EXPECT_EQ(picture.at(20 + dx, 20 + dy), red);
      EXPECT_EQ(picture.at(22 + dx, 20 + dy), dark_grey);
    }
  }
  int wrong = 0;
  for (int y = 0; y < picture.height_px; ++y) {
    for (int x = 0; x < picture.width_px; ++x) {
      const Rgb8 expected =
          graphics::to_8_bit(graphics::default_palette[frame_buffer.at(x / 2, y / 2)]);
      // The counter moves only on a mismatch, so the first wrong pixel is reported by its place
      // and the others are just counted, not printed one by one.
      if (picture.at(x, y) != expected && wrong++ == 0) {
        ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(ShownWindow, ShowsWritesMadeAfterTheModeWasEntered) {
  show();
  EXPECT_EQ(capture().at(100, 100), black);

  // At scale 2 this pixel covers 100 and 101 on both axes. Column 102 belongs to the next pixel
  // and must stay black.
  frame_buffer.set(50, 50, 4);
  window.pixels_written();
  EXPECT_EQ(capture().at(100, 100), red);
  EXPECT_EQ(capture().at(102, 100), black);
}

TEST_F(ShownWindow, ResizedWindowKeepsThePictureWholeAndCentredOnBlack) {
  frame_buffer.pixels.fill(15);
  show();
  // The height limits the scale: 960 / 480 is 2, while the width alone would allow 1500 / 640,
  // about 2.3.
  window.resize(1500, 960);

  const SdlWindow::Capture picture = capture_at_width(1500);
  ASSERT_EQ(picture.width_px, 1500);
  ASSERT_EQ(picture.height_px, 960);
  // 1280 pixels wide (twice the picture), 110 columns of black either side.
  for (const int y : {0, 480, 959}) {
    EXPECT_EQ(picture.at(0, y), black);
    EXPECT_EQ(picture.at(109, y), black);
    EXPECT_EQ(picture.at(110, y), white);
    EXPECT_EQ(picture.at(1389, y), white);
    EXPECT_EQ(picture.at(1390, y), black);
    EXPECT_EQ(picture.at(1499, y), black);
  }
}

TEST_F(ShownWindow, KeysArriveThroughTheWindowsEvents) {
  show();
  EXPECT_FALSE(window.key_waiting());

  // Five events make three keys. The text event gives the 2 key its character, 0x82 for é in code
  // page 437, beside scan code 0x03. Shift alone gives no key, F1 has character 0, and Ctrl+C
  // becomes character 3 without any text event.
  push_key(SDL_SCANCODE_2, SDLK_2);
  push_text("\xC3\xA9");  // é, as a French layout types it there
  push_key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
  push_key(SDL_SCANCODE_F1, SDLK_F1);
  push_key(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
  ASSERT_TRUE(window.key_waiting());
  EXPECT_EQ(window.take_key(), (console::KeyPress{0x82, 0x03}));
  EXPECT_EQ(window.take_key(), (console::KeyPress{0x00, 0x3B}));
  EXPECT_EQ(window.take_key(), (console::KeyPress{0x03, 0x2E}));
  EXPECT_FALSE(window.key_waiting());

  push_key(SDL_SCANCODE_A, SDLK_a);
  push_key(SDL_SCANCODE_B, SDLK_b);
  // Makes sure there is something to discard; otherwise the check after discard_waiting would
  // prove nothing.
  ASSERT_TRUE(window.key_waiting());
  window.discard_waiting();
  EXPECT_FALSE(window.key_waiting());
}

TEST_F(ShownWindow, CloseButtonEndsLikeEscOnce) {
  show();
  // Two presses must leave a single close_request_key in the queue.
  push_close_button();
  push_close_button();
  ASSERT_TRUE(window.key_waiting());
  EXPECT_TRUE(window.close_requested());
  EXPECT_EQ(window.take_key(), close_request_key);
  EXPECT_FALSE(window.key_waiting());
  // A wait for a key after the close request does not hang.
  EXPECT_EQ(window.wait_key(), close_request_key);
}

TEST_F(ShownWindow, WaitForAKeyTakesTheNextKey) {
  show();
  // No key_waiting call comes first here: wait_key has to take in the window's events by itself.
  push_key(SDL_SCANCODE_F12, SDLK_F12, KMOD_LALT);
  EXPECT_EQ(window.wait_key(), (console::KeyPress{0x00, 0x8C}));
}

TEST_F(ShownWindow, LeavingTheModeClosesTheWindowAndItCanOpenAgain) {
  show();
  push_key(SDL_SCANCODE_F5, SDLK_F5);
  ASSERT_TRUE(window.key_waiting());
  window.leave_mode();
  EXPECT_FALSE(window.capture());
  // Keys typed before stay; with no window, a wait cannot hang.
  EXPECT_TRUE(window.key_waiting());
  // The F5 typed earlier comes out first; only the next wait, with nothing left to take, answers
  // with close_request_key.
  EXPECT_EQ(window.take_key(), (console::KeyPress{0x00, 0x3F}));
  EXPECT_EQ(window.wait_key(), close_request_key);

  ASSERT_TRUE(window.can_show(graphics::mode_12));
  frame_buffer.set(0, 0, 8);
  show();
  // Frame pixel (0, 0) covers the block from (0, 0) to (1, 1), so its far corner is checked.
  EXPECT_EQ(capture().at(1, 1), dark_grey);
}

// The window leaves out Xlib's table of compose sequences only for a
// keyboard without dead keys and Compose key: the X server's mapping must
// tell the two apart.
TEST(X11Keyboard, TellsALayoutWithDeadKeysFromOneWithout) {
  // The shell command succeeds only if setxkbmap is on the path. The skip comes before SDL is
  // started, so nothing needs undoing.
  if (std::getenv("DISPLAY") == nullptr || std::system("command -v setxkbmap >/dev/null") != 0) {
    GTEST_SKIP() << "needs an X display and setxkbmap";
  }
  // An X server resets its keyboard when its last client leaves: SDL's
  // connection stays for the test.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  struct Layout {
    const char* arguments;
    bool can_compose;
  };
  // The order matters: setxkbmap adds options to those already set, and the empty -option of the
  // last case clears the Compose key that the second one put there.
  for (const Layout& layout :
       {Layout{"-layout us -variant intl", true}, Layout{"-layout us -option compose:ralt", true},
        Layout{"-layout us -option", false}}) {
    SCOPED_TRACE(layout.arguments);
    ASSERT_EQ(std::system((std::string("setxkbmap ") + layout.arguments).c_str()), 0);
    // Compared as an optional, so that "could not tell" fails the last case too instead of passing
    // for false.
    EXPECT_EQ(x11_keyboard_can_compose(), std::optional<bool>(layout.can_compose));
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Stands in for the terminal's watch: counts the paced waits, each at most a
// millisecond long, and reports a key from the `key_after`th wait on.
class CountingWatch final : public PacingWatch {
 public:
  void sleep_until(std::chrono::steady_clock::time_point deadline) override {
    // Tests for equality, so the key is raised once: a test can clear it and later waits leave it
    // alone. With key_after at -1 the count never matches.
    if (++sleeps == key_after) key = true;
    // Returns long before a far deadline, so one paced wait of the window can take several calls.
    // That lets a test raise a key in the middle of a wait.
    std::this_thread::sleep_until(
        std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(1)));
  }
  bool cut_short() override { return key; }

  int sleeps = 0;
  int key_after = -1;
  bool key = false;
};

// A minute a sweep of the scene's 628 arcs: about 96 ms a wait.
class PacedWindow : public testing::Test {
 protected:
  static constexpr int arcs = 628;

  void SetUp() override {
    ASSERT_TRUE(window.can_show(graphics::mode_12)) << "needs a display";
    // Set before the mode is entered, so that the count covers the waits from the first arc on.
    window.set_pacing_watch(&watch);
    window.enter_mode(graphics::mode_12, frame_buffer);
    window.load_palette(graphics::default_palette, 0);
  }

  // One pixels_written counts as one operation, that is one arc, and 628 of them make a sweep.
  SdlWindow window{WindowSettings{
      .scale = 1, .fullscreen = false, .sweep_ms = 60'000, .operations_per_sweep = arcs}};
  graphics::FrameBuffer frame_buffer;
  CountingWatch watch;
};

TEST_F(PacedWindow, AKeyTheWatchSeesCutsTheRestOfTheSweepShort) {
  // The first arc's wait is still going on at its third nap, when the key appears and ends it. The
  // other 627 calls finish the sweep without a nap.
  watch.key_after = 3;
  window.pixels_written();
  EXPECT_EQ(watch.sleeps, 3);
  for (int arc = 2; arc <= arcs; ++arc) window.pixels_written();
  EXPECT_EQ(watch.sleeps, 3) << "the rest of the sweep waited";
  // The poll found nothing after all: the next sweep keeps its pace again.
  watch.key = false;
  EXPECT_FALSE(window.key_waiting());
  window.pixels_written();
  // How many naps fit into a wait depends on timing, so only growth is checked.
  EXPECT_GT(watch.sleeps, 3);
}

TEST_F(PacedWindow, AWindowKeyCutsTheRestOfTheSweepShort) {
  // key_after stays at -1, so the watch never reports a key: only the window's own event can cut
  // the sweep short.
  push_key(SDL_SCANCODE_K, SDLK_k);
  // Within a refresh the key is seen.
  window.pixels_written();
  // The naps taken before the key is noticed vary, so the count is read here and must stay the
  // same for the rest of the sweep.
  const int sleeps = watch.sleeps;
  for (int arc = 2; arc <= arcs; ++arc) window.pixels_written();
  EXPECT_EQ(watch.sleeps, sleeps);
  // Cutting the sweep short does not use up the key.
  EXPECT_TRUE(window.key_waiting());
}

TEST(NoDisplay, CannotShowWhenSdlCannotStartItsVideo) {
  // Naming the driver keeps SDL from trying another one. Both overrides are declared before the
  // window, so the environment is put back only after the window is gone.
  const EnvironmentOverride driver("SDL_VIDEODRIVER", "x11");
  const EnvironmentOverride display("DISPLAY", ":4093");  // no server there
  SdlWindow window;
  EXPECT_FALSE(window.can_show(graphics::mode_12));
  // After a refusal the other calls must still return: no picture, no hang in wait_key, and
  // leave_mode without a mode entered.
  EXPECT_FALSE(window.capture());
  EXPECT_EQ(window.wait_key(), close_request_key);
  window.leave_mode();
}

TEST(NoDisplay, CannotShowOnADriverWithoutPictureThatNobodyAskedFor) {
  const EnvironmentOverride driver("SDL_VIDEODRIVER", nullptr);
  const EnvironmentOverride display("DISPLAY", nullptr);
  const EnvironmentOverride wayland("WAYLAND_DISPLAY", nullptr);

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // The name is copied while the subsystem still runs; after the quit SDL has no current driver to
  // report.
  const std::string fallback = SDL_GetCurrentVideoDriver();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // This trial start shows what SDL picks when nothing is asked for. If it finds a real display
  // driver, the case under test cannot be set up on this machine.
  if (fallback != "offscreen" && fallback != "dummy") {
    GTEST_SKIP() << "SDL found the display driver " << fallback << " even so";
  }
  SdlWindow window;
  EXPECT_FALSE(window.can_show(graphics::mode_12));
}

}  // namespace
}  // namespace arcdemo::platform
