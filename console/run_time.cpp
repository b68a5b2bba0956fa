#include "console/run_time.h"

#include <array>

namespace arcdemo::console {

Text RunTime::key_text(std::uint8_t first, std::uint8_t second, bool two_bytes) {
  const std::array<std::uint8_t, 2> bytes{first, second};
  return texts_.make_temporary(std::span(bytes.data(), two_bytes ? 2u : 1u));
}

Text RunTime::poll_key() {
  if (!state_.input_is_console) {
    // A failed read counts as some bytes: the buffer keeps what it last held.
    if (host_.read_input_byte(state_.input_byte) == InputRead::end_of_input) end_program();
    return key_text(state_.input_byte, 0, false);
  }
  using LookAhead = RunTimeState::LookAhead;
  if (state_.look_ahead == LookAhead::empty) {
    if (!keyboard_.key_waiting()) return empty_text;
    const KeyPress key = keyboard_.take_key();
    const bool enhanced_prefix =
        keyboard_.enhanced() && (key.character == 0xE0 || key.character == 0xF0) && key.scan != 0;
    if (key.character != 0 && !enhanced_prefix) {
      state_.look_ahead = LookAhead::character;
      state_.look_ahead_byte = key.character;
    } else if (key.character == 0 && key.scan == 0) {
      state_.look_ahead = LookAhead::break_key;
      state_.look_ahead_byte = 0;
    } else {
      state_.look_ahead = LookAhead::extended;
      state_.look_ahead_byte = key.scan;
    }
  }
  const LookAhead kind = state_.look_ahead;
  state_.look_ahead = LookAhead::empty;
  if (kind == LookAhead::character) return key_text(state_.look_ahead_byte, 0, false);
  return key_text(0, state_.look_ahead_byte, true);
}

void RunTime::end_program() {
  state_.error_code = 0;
  terminate_program();
}

void RunTime::terminate_program() {
  if (graphics_.screen_used && graphics_.current_mode != nullptr) {
    display_.leave_mode();
    graphics_.current_mode = nullptr;
  }
  throw ProgramEnd{state_.exit_code, state_.error_code};
}

void RunTime::deliver_error(numeric::ErrorCode code) {
  state_.error_code = code;
  state_.error_site = state_.current_site;
  texts_.release_all();
  state_.exit_code = 255;
  terminate_program();
}

}  // namespace arcdemo::console
