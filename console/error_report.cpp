// The run-time error report, its prompt, and the short forms used while
// start-up has not yet prepared the run time.

#include <array>
#include <cstdint>
#include <span>

#include "console/messages.h"
#include "console/run_time.h"

namespace arcdemo::console {

namespace {

// Codes from here on are start-up failures: no place in the scene to name.
constexpr numeric::ErrorCode first_start_up_code = error_code_of(message_class::start_up, 0);
// Codes from here on carry no " in " before the module name.
constexpr numeric::ErrorCode first_line_number_code = error_code_of(message_class::line_numbers, 0);
// Codes from here on are the low-level start-up failures.
constexpr numeric::ErrorCode first_low_level_code = error_code_of(message_class::low_level, 0);

std::array<char, 4> upper_hex(std::uint16_t value) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  std::array<char, 4> text{};
  for (int i = 3; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = digits[value & 0xFu];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  return text;
}

std::string_view view(const std::array<char, 4>& text) { return {text.data(), text.size()}; }

}  // namespace

void RunTime::write(std::string_view bytes) {
  host_.streams.write_output({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

void RunTime::write_message(numeric::ErrorCode code) { write(message_text(code)); }

void RunTime::deliver_error(numeric::ErrorCode code) {
  if (!state_.prepared) report_start_up_error(code);
  state_.error_code = code;
  state_.error_site = state_.current_site;
  texts_.release_all();
  if (numbers_ != nullptr) numbers_->reset_arithmetic();
  state_.exit_code = 255;
  report_error();
}

void RunTime::report_error() {
  const numeric::ErrorCode code = state_.error_code;
  write("\r\n");
  write_message(code);
  if (code < first_start_up_code) {
    if (code < first_line_number_code) {
      write_message(error_code_of(message_class::report, report_piece::in));
    }
    write_message(error_code_of(message_class::report, report_piece::module));
    write(module_name);
    write_message(error_code_of(message_class::report, report_piece::at_address));
    write(view(upper_hex(state_.error_site.segment)));
    write(":");
    write(view(upper_hex(state_.error_site.offset)));
  }
  write("\r\n");
  terminate_program();
}

// Before the scene runs, a numbered or start-up error is written alone and
// ends with the status held so far; a low-level failure gets its prefix and
// status 255. Both end through terminate_program, which puts back only what
// start-up had saved: a failure raised before anything was saved leaves at
// once.
void RunTime::report_start_up_error(numeric::ErrorCode code) {
  if (code < first_low_level_code) {
    write_message(code);
    terminate_program();
  }
  write_message(error::low_level_prefix);
  write_message(code);
  state_.exit_code = 255;
  terminate_program();
}

void RunTime::prompt_before_exit() {
  if (!state_.input_is_console || !state_.output_is_console) return;
  write("\r\n");
  write_message(error_code_of(message_class::report, report_piece::prompt));
  display_.show_now();
  // Keys typed with the failure, or during this pause, do not answer.
  host_.pause.wait(prompt_pause);
  keyboard_.discard_waiting();
  keyboard_.wait_key();
  // Such as the second code of an extended key.
  keyboard_.discard_waiting();
  write("\r\n");
}

}  // namespace arcdemo::console
