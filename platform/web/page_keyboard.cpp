/*
 * Moves the page's key events into the type-ahead buffer, from which the program's polls and waits
 * are answered.
 */
#include "platform/web/page_keyboard.h"

#include "platform/web/page_keys.h"

namespace arcdemo::platform::web {

PageKeyboard::PageKeyboard(CanvasDisplay& display) : display_(&display) {
  display.watch_keys([this] {
    take_page_events();
    return !buffer_.empty();
  });
}

bool PageKeyboard::key_waiting() {
  ++polls_;
  show_polls(polls_);
  display_->sweep_polled();
  // The turn comes before the events are taken, so that a key delivered during it counts in this
  // poll.
  display_->give_turn();
  take_page_events();
  return !buffer_.empty();
}

console::KeyPress PageKeyboard::take_key() {
  // Set here alone: wait_key() pops a key without marking the run.
  key_taken_ = true;
  return buffer_.pop();
}

void PageKeyboard::discard_waiting() {
  take_page_events();
  buffer_.clear();
}

console::KeyPress PageKeyboard::wait_key() {
  for (;;) {
    take_page_events();
    if (!buffer_.empty()) return buffer_.pop();
    display_->give_turn(std::chrono::milliseconds(20));
  }
}

void PageKeyboard::take_page_events() {
  while (const auto event = next_key_event()) {
    if (const auto key = page_key_press(*event)) buffer_.push(*key);
  }
}

}  // namespace arcdemo::platform::web
