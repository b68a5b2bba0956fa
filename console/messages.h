#pragma once
// The fixed table of the run-time's messages: numbered run-time errors,
// pieces of the error report and the prompt, and the start-up failures.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "numeric/run_error.h"

namespace arcdemo::console {

namespace message_class {
constexpr std::uint8_t numbered = 0x10;      // numbered run-time errors (raised with class 0)
constexpr std::uint8_t report = 0x80;        // pieces of reports and prompts
constexpr std::uint8_t text_store = 0x90;    // faults of the text store and the stack
constexpr std::uint8_t line_numbers = 0x94;  // report piece for a line-number table
constexpr std::uint8_t start_up = 0x98;      // start-up failures of the run-time support
constexpr std::uint8_t low_level = 0x9A;     // low-level start-up failures and their prefix
}  // namespace message_class

namespace report_piece {
constexpr std::uint8_t prompt = 7;
constexpr std::uint8_t in = 8;
constexpr std::uint8_t module = 11;
constexpr std::uint8_t at_address = 12;
}  // namespace report_piece

constexpr numeric::ErrorCode error_code_of(std::uint8_t message_class, std::uint8_t number) {
  return static_cast<numeric::ErrorCode>(message_class << 8 | number);
}

namespace error {
constexpr numeric::ErrorCode start_up_failure = error_code_of(message_class::start_up, 1);
constexpr numeric::ErrorCode start_up_out_of_memory = error_code_of(message_class::start_up, 2);
constexpr numeric::ErrorCode low_level_prefix = error_code_of(message_class::low_level, 0xFF);
constexpr numeric::ErrorCode floating_point_not_loaded = error_code_of(message_class::low_level, 2);
constexpr numeric::ErrorCode system_too_old = error_code_of(message_class::low_level, 4);
}  // namespace error

struct MessageEntry {
  std::uint8_t number = 0;
  std::uint8_t message_class = 0;
  std::string_view text;
};

// In table order, ending with the entry whose number and class are FFh.
std::span<const MessageEntry> message_table();

// The first entry with this class and number; nothing when none matches.
std::optional<std::string_view> find_message(std::uint8_t message_class, std::uint8_t number);

// The text that a report writes for the code: class 0 is looked up as the
// numbered class, and a code without an entry gives "Unprintable error".
std::string_view message_text(numeric::ErrorCode code);

}  // namespace arcdemo::console
