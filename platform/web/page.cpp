#include "platform/web/page.h"

#include <emscripten.h>

#include <cstdlib>

// Each call goes to the page's script object, arcdemoPage (shell.html).

// clang-format off
EM_JS(int, js_canvas_ready, (), { return arcdemoPage.canvasReady() ? 1 : 0; })
EM_JS(void, js_show_frame, (const std::uint8_t* rgba), {
  arcdemoPage.showFrame(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
})
EM_JS(void, js_show_screen, (int graphics), { arcdemoPage.showScreen(graphics !== 0); })
EM_JS(void, js_show_text, (const char* rows), { arcdemoPage.showText(UTF8ToString(rows)); })
EM_JS(void, js_set_largest_scale, (int scale), { arcdemoPage.setLargestScale(scale); })
EM_JS(char*, js_query_string, (), {
  const text = arcdemoPage.queryString();
  const size = lengthBytesUTF8(text) + 1;
  const bytes = _malloc(size);
  stringToUTF8(text, bytes, size);
  return bytes;
})
EM_JS(void, js_warn, (const char* line), { console.warn(UTF8ToString(line)); })
EM_JS(void, js_show_notice, (const char* lines), { arcdemoPage.showNotice(UTF8ToString(lines)); })
EM_JS(void, js_show_pace, (int sweep_ms), { arcdemoPage.showPace(sweep_ms); })
// Writes the event's code and key into the two buffers and returns its
// modifiers as bits (shift 1, ctrl 2, alt 4, AltGr 8, Caps Lock 16,
// Num Lock 32), or -1 when no event is waiting.
EM_JS(int, js_next_key_event, (char* code, int code_size, char* key, int key_size), {
  const event = arcdemoPage.nextKeyEvent();
  if (event === undefined) return -1;
  stringToUTF8(event.code, code, code_size);
  stringToUTF8(event.key, key, key_size);
  return (event.shift ? 1 : 0) | (event.ctrl ? 2 : 0) | (event.alt ? 4 : 0) |
         (event.altGraph ? 8 : 0) | (event.capsLock ? 16 : 0) | (event.numLock ? 32 : 0);
})
EM_JS(void, js_set_run_on, (int on), { arcdemoPage.setRunOn(on !== 0); })
EM_JS(void, js_show_polls, (int polls), { arcdemoPage.showPolls(polls); })
EM_JS(void, js_show_end, (int status, int sweeps, int by_key), {
  arcdemoPage.showEnd(status, sweeps, by_key !== 0);
})
// The program's stack is unwound while the browser has its turn (asyncify);
// the page resumes it. Listed in the link's ASYNCIFY_IMPORTS.
EM_JS(void, js_give_turn, (int milliseconds), {
  Asyncify.handleSleep(function (resume) { arcdemoPage.giveTurn(milliseconds, resume); });
})
EM_JS(void, js_wait_for_new_run, (), {
  Asyncify.handleSleep(function (resume) { arcdemoPage.waitForNewRun(resume); });
})
// clang-format on

namespace arcdemo::platform::web {

bool canvas_ready() { return js_canvas_ready() != 0; }
void show_frame(const std::uint8_t* rgba) { js_show_frame(rgba); }
void show_screen(FrontScreen screen) { js_show_screen(screen == FrontScreen::graphics ? 1 : 0); }
void show_text(const std::string& utf8_rows) { js_show_text(utf8_rows.c_str()); }
void set_largest_scale(int scale) { js_set_largest_scale(scale); }

std::string query_string() {
  char* bytes = js_query_string();
  std::string text(bytes);
  std::free(bytes);
  return text;
}

void warn(const std::string& line) { js_warn(line.c_str()); }
void show_notice(const std::string& lines) { js_show_notice(lines.c_str()); }
void show_pace(int sweep_ms) { js_show_pace(sweep_ms); }

std::optional<PageKeyEvent> next_key_event() {
  // Longer codes and keys than these do not exist ("NumpadMultiply",
  // "AudioVolumeMute"); a longer one is cut and then matches nothing.
  char code[64];
  char key[64];
  const int modifiers = js_next_key_event(code, sizeof code, key, sizeof key);
  if (modifiers < 0) return std::nullopt;
  PageKeyEvent event;
  event.code = code;
  event.key = key;
  event.shift = (modifiers & 1) != 0;
  event.ctrl = (modifiers & 2) != 0;
  event.alt = (modifiers & 4) != 0;
  event.alt_graph = (modifiers & 8) != 0;
  event.caps_lock = (modifiers & 16) != 0;
  event.num_lock = (modifiers & 32) != 0;
  return event;
}

void set_run_on(bool on) { js_set_run_on(on ? 1 : 0); }

void give_turn(std::chrono::milliseconds duration) {
  js_give_turn(static_cast<int>(duration.count() > 0 ? duration.count() : 0));
}

void show_polls(int polls) { js_show_polls(polls); }
void show_end(int status, int sweeps, bool stopped_by_key) {
  js_show_end(status, sweeps, stopped_by_key ? 1 : 0);
}

void wait_for_new_run() { js_wait_for_new_run(); }

}  // namespace arcdemo::platform::web
