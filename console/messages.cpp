/*
 * Looks up the run-time's message texts in one constant table, by class and number. An error code
 * carries both: message_text takes the class from the bits above the low byte and the number from
 * the low byte, then has find_message scan the table from the top. Nothing here changes at run
 * time, and the texts are string literals, so a returned view stays valid for the whole run.
 */
#include "console/messages.h"

namespace arcdemo::console {

namespace {

// The class is part of the key because numbers repeat: 6 is "Overflow" under N, "Press a key to go
// on" under R and "Run-time stack overflow" under T.
constexpr std::uint8_t N = message_class::numbered;
constexpr std::uint8_t R = message_class::report;
constexpr std::uint8_t T = message_class::text_store;
constexpr std::uint8_t L = message_class::line_numbers;
constexpr std::uint8_t S = message_class::start_up;
constexpr std::uint8_t F = message_class::low_level;

// Entries that no step of this program raises keep plain texts of their own.
constexpr MessageEntry table[] = {
    {2, N, "Run-time error 2"},
    {3, N, "Run-time error 3"},
    {4, N, "Run-time error 4"},
    {5, N, "Illegal function call"},
    {6, N, "Overflow"},
    {7, N, "Out of memory"},
    {9, N, "Run-time error 9"},
    {10, N, "Run-time error 10"},
    {11, N, "Division by zero"},
    {13, N, "Run-time error 13"},
    {14, N, "Out of string space"},
    {16, N, "String formula too complex"},
    {19, N, "End reached inside an error-handling routine"},
    {20, N, "Run-time error 20"},
    {51, N, "Run-time error 51"},
    {68, N, "Run-time error 68"},
    {70, N, "Run-time error 70"},
    {73, N, "Run-time error 73"},
    {80, N, "Run-time error 80"},
    {255, N, "Unprintable error"},

    {0, R, "error"},
    {1, R, "warning"},
    {6, R, "Press a key to go on"},
    {7, R, "Hit any key to return to system"},
    {8, R, " in "},
    {9, R, " of "},
    {10, R, " line "},
    {11, R, "module "},
    {12, R, " at address "},
    {13, R, "\r\n"},

    {0, T, "Text store damaged"},
    {6, T, "Run-time stack overflow"},
    {7, T, "Run-time stack damaged"},

    {0, L, " near line "},

    {1, S, "Error during run-time initialization"},
    {2, S, "Out of memory"},
    {3, S, "Program module damaged"},
    {4, S, "Data area too small"},

    {0xFF, F, "\r\nrun-time error "},
    {0x00, F, "R6000\r\n- start-up failure\r\n"},
    {0x02, F, "R6002\r\n- floating point not loaded\r\n"},
    {0x03, F, "R6003\r\n- start-up failure\r\n"},
    {0x04, F, "R6004\r\n- DOS 2.10 or later required"},
    {0x08, F, "R6008\r\n- start-up failure\r\n"},
    {0x09, F, "R6009\r\n- start-up failure\r\n"},
    {0x0C, F, "R6012\r\n- start-up failure\r\n"},
    {0x0D, F, "R6013\r\n- start-up failure\r\n"},
    {0x0E, F, "R6014\r\n- start-up failure\r\n"},
    {0x0F, F, "R6015\r\n- start-up failure\r\n"},

    {0xFF, 0xFF, ""},
};

// Both bytes must match: the low-level prefix also has number FFh, but class 9Ah, and a test of
// the number alone would end the scan before the R60xx texts.
constexpr bool is_end(const MessageEntry& entry) {
  return entry.number == 0xFF && entry.message_class == 0xFF;
}

}  // namespace

std::span<const MessageEntry> message_table() { return table; }

std::optional<std::string_view> find_message(std::uint8_t message_class, std::uint8_t number) {
  for (const MessageEntry& entry : table) {
    // Tested before the match, so a search for class FFh, number FFh finds nothing instead of the
    // end entry.
    if (is_end(entry)) break;
    if (entry.message_class == message_class && entry.number == number) return entry.text;
  }
  return std::nullopt;
}

std::string_view message_text(numeric::ErrorCode code) {
  // Code 9802h gives class 98h, number 2; code 0007h gives class 0, which becomes 10h, number 7.
  std::uint8_t message_class = static_cast<std::uint8_t>(code >> 8);
  if (message_class == 0) message_class = message_class::numbered;
  const auto text = find_message(message_class, static_cast<std::uint8_t>(code & 0xFF));
  // The fallback is dereferenced unchecked, so the numbered entry 255 must stay in the table.
  return text ? *text : *find_message(message_class::numbered, 0xFF);
}

}  // namespace arcdemo::console
