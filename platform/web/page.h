#pragma once
// The page around the program: the calls into the page's script
// (platform/web/shell.html) that the web back end makes. This is the only
// place that talks to the browser; every call is made on the page's one
// thread, and the ones that wait hand the browser its turn meanwhile.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace arcdemo::platform::web {

// Whether the page's canvas can show the 640x480 picture: a 2D context exists.
bool canvas_ready();
// Copies a 640x480 picture of RGBA bytes, rows from the top, into the canvas.
void show_frame(const std::uint8_t* rgba);
// Which of the page's two screens is in front: the canvas or the text screen.
enum class FrontScreen { text, graphics };
void show_screen(FrontScreen screen);
// The whole text screen, as UTF-8: rows separated by '\n'.
void show_text(const std::string& utf8_rows);
// The largest whole factor the picture may take; 0: as large as fits.
void set_largest_scale(int scale);

// The page's address after '?', still percent-encoded; empty without one.
std::string query_string();
// A message for the developer's console (the browser's warnings).
void warn(const std::string& line);
// Lines for the visitor, shown beside the screen (a query value the page
// could not use); empty: none.
void show_notice(const std::string& lines);
// The pace of the run about to start, in ms a sweep (0: full speed), for the
// page's pace control.
void show_pace(int sweep_ms);

// A key event that the page took since the last call, or none. Only events
// taken while a run is on reach the program.
struct PageKeyEvent {
  std::string code;  // KeyboardEvent.code: the key's place, "KeyA", "F1"
  std::string key;   // KeyboardEvent.key: the layout's character, or a name
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool alt_graph = false;  // the layout's AltGr
  bool caps_lock = false;
  bool num_lock = false;
};
std::optional<PageKeyEvent> next_key_event();
// Whether the page is taking keys for a run (and keeping the browser's own
// shortcuts for them off).
void set_run_on(bool on);

// Gives the browser its turn: it paints, runs its timers and delivers
// events; the program goes on after `duration` at the earliest.
void give_turn(std::chrono::milliseconds duration = std::chrono::milliseconds(0));

// The number of key polls so far in this run (one after each sweep).
void show_polls(int polls);
// The run has ended with `status` after `sweeps` key polls, stopped by a key
// at the last of them or not; the page shows its end.
void show_end(int status, int sweeps, bool stopped_by_key);
// Waits until the user asks for a new run. Meanwhile the program sleeps: no
// timer wakes the page.
void wait_for_new_run();

}  // namespace arcdemo::platform::web
