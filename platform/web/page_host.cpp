/*
 * Carries the console's output, input and pause services over to the page.
 */
#include "platform/web/page_host.h"

#include "platform/web/page.h"
#include "platform/web/text_screen.h"

namespace arcdemo::platform::web {

void PageStreams::write_output(std::span<const std::uint8_t> bytes) {
  output_.append(bytes.begin(), bytes.end());
  // Drawn again from the first byte, since output_ keeps bytes and no cursor.
  show_text(text_screen_rows(output_));
}

console::InputRead PageStreams::read_input_byte(std::uint8_t&) {
  return console::InputRead::end_of_input;
}

void PagePause::wait(std::chrono::milliseconds duration) { give_turn(duration); }

}  // namespace arcdemo::platform::web
