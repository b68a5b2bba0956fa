#include "console/run_time.h"

#include <array>
#include <utility>

namespace arcdemo::console {

Text RunTime::key_text(std::uint8_t first, std::uint8_t second, bool two_bytes) {
  const std::array<std::uint8_t, 2> bytes{first, second};
  return texts_.make_temporary(std::span(bytes.data(), two_bytes ? 2u : 1u));
}

// A termination signal ends the program in order at the next poll: the
// screen and the terminal come back before the signal is raised again.
void RunTime::end_if_termination_requested() {
  const int signal = host_.signals.pending_termination_signal();
  if (signal == 0) return;
  state_.termination_signal = signal;
  state_.error_code = 0;
  terminate_program();
}

Text RunTime::poll_key() {
  end_if_termination_requested();
  if (!state_.input_is_console) {
    // Every outcome ends the program after this sweep; a signal that cut the
    // read short is picked up by the end. The read may wait: the picture is
    // shown whole before it.
    display_.show_now();
    if (host_.streams.read_input_byte(state_.input_byte) == InputRead::end_of_input) end_program();
    // A failed read counts as some bytes: the buffer keeps what it last held.
    // So does a wait that gave way to a close request.
    return key_text(state_.input_byte, 0, false);
  }
  using LookAhead = RunTimeState::LookAhead;
  if (state_.look_ahead == LookAhead::empty) {
    if (!keyboard_.key_waiting()) return empty_text;
    const KeyPress key = keyboard_.take_key();
    // The separate cursor block of an enhanced keyboard reports E0h or F0h
    // with its scan code; E0h with scan code 0 is a character typed with Alt.
    const bool cursor_block = state_.enhanced_keyboard &&
                              (key.character == 0xE0 || key.character == 0xF0) && key.scan != 0;
    if (key.character != 0 && !cursor_block) {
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
  if (state_.error_handler_active) raise_error(numeric::error::no_resume);
  state_.error_code = 0;
  terminate_program();
}

void RunTime::register_exit_procedure(ExitProcedure procedure) {
  exit_procedures_.push_back(std::move(procedure));
}

void RunTime::register_shut_down() {
  register_exit_procedure([this] { shut_down(); });
}

// Each step counts as done once it has begun, so that an end completed
// after a step was cut short (complete_end) does the steps after it alone.
void RunTime::shut_down() {
  if (state_.error_code != 0 && !prompt_shown_) {
    prompt_shown_ = true;
    prompt_before_exit();
  }
  // A mode switch that was refused left the start-up screen in place, and
  // with it the report: nothing to give back then.
  if (graphics_.screen_used && graphics_.current_mode != nullptr) {
    graphics_.current_mode = nullptr;
    display_.leave_mode();
  }
  // Break checking back as it was: the terminal's own settings.
  if (state_.saved.break_checking) {
    state_.saved.break_checking = false;
    host_.key_mode.restore_terminal_settings();
  }
  if (state_.saved.handlers) {
    state_.saved.handlers = false;
    host_.signals.restore_handlers();
  }
}

void RunTime::complete_end() {
  shut_down();
  terminate_program();
}

void RunTime::terminate_program() {
  ending_ = true;
  // Each procedure leaves the list before it runs, so none runs twice.
  while (!exit_procedures_.empty()) {
    const ExitProcedure procedure = std::move(exit_procedures_.back());
    exit_procedures_.pop_back();
    procedure();
  }
  if (numbers_ != nullptr) numbers_->shut_down_arithmetic();
  // The PC's end puts the divide-error vector back once more here, from the
  // earliest start-up save; arithmetic faults on this host come from the
  // unit's flags, not from a processor trap, so there is no vector to put
  // back.
  if (state_.termination_signal == 0)
    state_.termination_signal = host_.signals.pending_termination_signal();
  throw ProgramEnd{state_.exit_code, state_.error_code, state_.termination_signal};
}

}  // namespace arcdemo::console
