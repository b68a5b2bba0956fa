#pragma once
// The keyboard of the page: the key events that the page took while it had
// the focus, decoded into the PC keyboard service's keys and kept in the
// 15-key type-ahead buffer. The events wait in the page until the program
// asks; each poll first gives the browser its turn, with the picture copied
// into the canvas, so that the page paints and delivers what was typed.

#include "console/keyboard.h"
#include "platform/presentation/key_buffer.h"
#include "platform/web/canvas_display.h"
#include "platform/web/page.h"

namespace arcdemo::platform::web {

class PageKeyboard final : public console::Keyboard {
 public:
  // Watches the display's paced waits for keys.
  explicit PageKeyboard(CanvasDisplay& display);

  bool enhanced() const override { return true; }
  bool key_waiting() override;
  console::KeyPress take_key() override;
  void discard_waiting() override;
  console::KeyPress wait_key() override;

  int polls() const { return polls_; }
  // Whether a poll took a key: the run was stopped by it.
  bool key_taken() const { return key_taken_; }

 private:
  void take_page_events();

  CanvasDisplay* display_;
  KeyBuffer buffer_;
  int polls_ = 0;
  bool key_taken_ = false;
};

}  // namespace arcdemo::platform::web
