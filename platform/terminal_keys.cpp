#include "platform/terminal_keys.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace arcdemo::platform {
namespace {

using console::KeyPress;

constexpr std::uint8_t escape = 0x1B;
constexpr KeyPress escape_key{escape, 0};
// Characters that have no code page 437 byte still make a key.
constexpr KeyPress unmapped_character{'?', 0};

constexpr KeyPress extended(std::uint8_t scan) { return KeyPress{0, scan}; }

// The scan codes of one key with each modifier.
struct ModifiedCodes {
  std::uint8_t plain;
  std::uint8_t shift;
  std::uint8_t ctrl;
  std::uint8_t alt;

  // An xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl). Ctrl wins
  // over Alt, which wins over Shift, as the PC keyboard has no codes for
  // the combinations.
  std::uint8_t with_parameter(int parameter) const {
    const int bits = parameter - 1;
    if (bits & 4) return ctrl;
    if (bits & 2) return alt;
    if (bits & 1) return shift;
    return plain;
  }
};

// Cursor and editing keys, with the names terminfo gives them and the
// sequences terminals commonly send.
struct EditingKey {
  ModifiedCodes codes;
  const char* plain_name;     // terminfo name of the unshifted key
  const char* shift_name;     // terminfo name of the shifted key, or nullptr
  const char* modified_name;  // base of the extended names kUP3..kUP8, or nullptr
  char final_byte;            // CSI <final> and SS3 <final>, or 0
  int tilde_number;           // CSI <n> ~, or 0
};

constexpr std::array<EditingKey, 11> editing_keys{{
    {{0x47, 0x47, 0x77, 0x97}, "khome", "kHOM", "kHOM", 'H', 1},
    {{0x48, 0x48, 0x8D, 0x98}, "kcuu1", "kri", "kUP", 'A', 0},
    {{0x49, 0x49, 0x84, 0x99}, "kpp", "kPRV", "kPRV", 0, 5},
    {{0x4B, 0x4B, 0x73, 0x9B}, "kcub1", "kLFT", "kLFT", 'D', 0},
    {{0x4C, 0x4C, 0x8F, 0x4C}, "kb2", nullptr, nullptr, 'E', 0},
    {{0x4D, 0x4D, 0x74, 0x9D}, "kcuf1", "kRIT", "kRIT", 'C', 0},
    {{0x4F, 0x4F, 0x75, 0x9F}, "kend", "kEND", "kEND", 'F', 4},
    {{0x50, 0x50, 0x91, 0xA0}, "kcud1", "kind", "kDN", 'B', 0},
    {{0x51, 0x51, 0x76, 0xA1}, "knp", "kNXT", "kNXT", 0, 6},
    {{0x52, 0x52, 0x92, 0xA2}, "kich1", "kIC", "kIC", 0, 2},
    {{0x53, 0x53, 0x93, 0xA3}, "kdch1", "kDC", "kDC", 0, 3},
}};

constexpr const EditingKey& home_key = editing_keys[0];
constexpr const EditingKey& page_up_key = editing_keys[2];
constexpr const EditingKey& keypad_5_key = editing_keys[4];
constexpr const EditingKey& end_key = editing_keys[6];
constexpr const EditingKey& page_down_key = editing_keys[8];

ModifiedCodes function_key_codes(int index) {  // index 0 is F1
  if (index < 10) {
    const auto i = static_cast<std::uint8_t>(index);
    return {static_cast<std::uint8_t>(0x3B + i), static_cast<std::uint8_t>(0x54 + i),
            static_cast<std::uint8_t>(0x5E + i), static_cast<std::uint8_t>(0x68 + i)};
  }
  return index == 10 ? ModifiedCodes{0x85, 0x87, 0x89, 0x8B}
                     : ModifiedCodes{0x86, 0x88, 0x8A, 0x8C};
}

// CSI <n> ~ numbers of F5..F12 (F1..F4 send SS3 P..S on xterm).
constexpr std::array<int, 8> function_key_tilde_numbers{15, 17, 18, 19, 20, 21, 23, 24};

std::string csi(std::string_view rest) { return std::string("\x1B[") + std::string(rest); }
std::string ss3(char final_byte) { return std::string("\x1BO") + final_byte; }

void add_common_sequences(KeySequenceTable& table) {
  table.add("\x7F", KeyPress{0x08, 0});  // the backspace key of most terminals

  for (const EditingKey& key : editing_keys) {
    if (key.final_byte != 0) {
      table.add(csi(std::string(1, key.final_byte)), extended(key.codes.plain));
      table.add(ss3(key.final_byte), extended(key.codes.plain));
      for (int m = 2; m <= 8; ++m) {
        table.add(csi("1;" + std::to_string(m) + key.final_byte),
                  extended(key.codes.with_parameter(m)));
      }
    }
    if (key.tilde_number != 0) {
      const std::string number = std::to_string(key.tilde_number);
      table.add(csi(number + "~"), extended(key.codes.plain));
      for (int m = 2; m <= 8; ++m) {
        table.add(csi(number + ";" + std::to_string(m) + "~"),
                  extended(key.codes.with_parameter(m)));
      }
    }
  }
  // Home and End of rxvt, keypad 5 of the Linux console.
  table.add(csi("7~"), extended(home_key.codes.plain));
  table.add(csi("8~"), extended(end_key.codes.plain));
  table.add(csi("G"), extended(keypad_5_key.codes.plain));

  for (int f = 0; f < 12; ++f) {
    const ModifiedCodes codes = function_key_codes(f);
    if (f < 4) {
      const char final_byte = static_cast<char>('P' + f);
      table.add(ss3(final_byte), extended(codes.plain));
      table.add(csi(std::to_string(11 + f) + "~"), extended(codes.plain));  // VT220, rxvt
      for (int m = 2; m <= 8; ++m) {
        table.add(csi("1;" + std::to_string(m) + final_byte), extended(codes.with_parameter(m)));
      }
    } else {
      const std::string number =
          std::to_string(function_key_tilde_numbers[static_cast<std::size_t>(f - 4)]);
      table.add(csi(number + "~"), extended(codes.plain));
      for (int m = 2; m <= 8; ++m) {
        table.add(csi(number + ";" + std::to_string(m) + "~"), extended(codes.with_parameter(m)));
      }
    }
    if (f < 5) {  // Linux console F1..F5
      table.add(csi(std::string("[") + static_cast<char>('A' + f)), extended(codes.plain));
    }
  }

  table.add(csi("Z"), extended(0x0F));  // back-tab: Shift+Tab
  table.add(ss3('M'), KeyPress{0x0D, 0});
  // The application keypad: SS3 j..y and X for * + , - . / 0..9 =.
  constexpr std::string_view keypad_finals = "jklmnopqrstuvwxyX";
  constexpr std::string_view keypad_characters = "*+,-./0123456789=";
  for (std::size_t i = 0; i < keypad_finals.size(); ++i) {
    table.add(ss3(keypad_finals[i]), KeyPress{static_cast<std::uint8_t>(keypad_characters[i]), 0});
  }
}

// Scan codes that Alt with a character key gives (0 and the code).
std::optional<KeyPress> alt_key(std::uint8_t c) {
  constexpr std::array<std::string_view, 3> letter_rows{"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::array<std::uint8_t, 3> letter_row_scans{0x10, 0x1E, 0x2C};
  // The shifted characters of the US layout stand for their unshifted key.
  constexpr std::string_view shifted = "!@#$%^&*()_+{}:\"~|<>?";
  constexpr std::string_view unshifted = "1234567890-=[];'`\\,./";
  constexpr std::array<std::uint8_t, 21> unshifted_scans{0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E,
                                                         0x7F, 0x80, 0x81, 0x82, 0x83, 0x1A, 0x1B,
                                                         0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35};

  switch (c) {
    case 0x7F:
    case 0x08:
      return extended(0x0E);  // Alt+Backspace
    case '\r':
      return extended(0x1C);
    case '\t':
      return extended(0xA5);
    case ' ':
      return KeyPress{' ', 0};
    default:
      break;
  }
  char ch = static_cast<char>(c);
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  for (std::size_t row = 0; row < letter_rows.size(); ++row) {
    const std::size_t at = letter_rows[row].find(ch);
    if (at != std::string_view::npos) {
      return extended(static_cast<std::uint8_t>(letter_row_scans[row] + at));
    }
  }
  if (const std::size_t at = shifted.find(ch); at != std::string_view::npos) ch = unshifted[at];
  if (const std::size_t at = unshifted.find(ch); at != std::string_view::npos) {
    return extended(unshifted_scans[at]);
  }
  return std::nullopt;
}

// How far a byte sequence starting with a UTF-8 lead byte is well formed.
struct Utf8Scan {
  std::size_t full_length = 0;   // length the lead byte announces; 0 for a byte that cannot lead
  std::size_t valid_length = 0;  // lead byte and the continuation bytes that fit it
  char32_t character = 0;        // when valid_length == full_length
};

Utf8Scan scan_utf8(std::span<const std::uint8_t> bytes) {
  Utf8Scan scan;
  const std::uint8_t lead = bytes[0];
  std::uint8_t low = 0x80;  // range of the second byte (first continuation)
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    scan.full_length = 2;
    scan.character = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    scan.full_length = 3;
    scan.character = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    scan.full_length = 4;
    scan.character = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return scan;
  }
  scan.valid_length = 1;
  const std::size_t available = std::min(bytes.size(), scan.full_length);
  for (std::size_t i = 1; i < available; ++i) {
    const std::uint8_t b = bytes[i];
    if (b < low || b > high) break;
    scan.character = (scan.character << 6) | (b & 0x3Fu);
    scan.valid_length = i + 1;
    low = 0x80;
    high = 0xBF;
  }
  return scan;
}

bool is_csi_parameter_or_intermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool is_csi_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// Unicode characters of the code page 437 bytes 80h..FFh.
constexpr std::array<char16_t, 128> code_page_437_upper{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Look-alike characters that the code page shows with the same glyph.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 3> code_page_437_aliases{{
    {0x03B2, 0xE1},  // Greek beta, shown as the sharp s
    {0x03BC, 0xE6},  // Greek mu, the micro sign
    {0x2126, 0xEA},  // ohm sign, Greek capital omega
}};

}  // namespace

std::optional<std::uint8_t> code_page_437_byte(char32_t character) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  for (std::size_t i = 0; i < code_page_437_upper.size(); ++i) {
    if (code_page_437_upper[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  }
  for (const auto& [alias, byte] : code_page_437_aliases) {
    if (alias == character) return byte;
  }
  return std::nullopt;
}

std::size_t KeySequenceTable::child(std::size_t node, std::uint8_t byte) const {
  const auto& next = nodes_[node].next;
  const auto found = std::ranges::lower_bound(next, byte, {}, &Link::first);
  return found != next.end() && found->first == byte ? found->second : 0;
}

void KeySequenceTable::add(std::string_view bytes, KeyPress key) {
  if (bytes.empty()) return;
  std::size_t node = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    std::size_t next = child(node, byte);
    if (next == 0) {
      next = nodes_.size();
      nodes_.emplace_back();
      auto& links = nodes_[node].next;
      links.insert(std::ranges::upper_bound(links, byte, {}, &Link::first), {byte, next});
    }
    node = next;
  }
  if (nodes_[node].key) return;
  nodes_[node].key = key;
  ++size_;
}

KeySequenceTable::Match KeySequenceTable::longest_match(std::span<const std::uint8_t> bytes) const {
  Match match;
  std::size_t node = 0;
  for (std::size_t length = 1; length <= bytes.size(); ++length) {
    node = child(node, bytes[length - 1]);
    if (node == 0) break;
    if (nodes_[node].key) match = {*nodes_[node].key, length};
  }
  return match;
}

bool KeySequenceTable::is_proper_prefix(std::span<const std::uint8_t> bytes) const {
  std::size_t node = 0;
  for (const std::uint8_t byte : bytes) {
    node = child(node, byte);
    if (node == 0) return false;
  }
  return !nodes_[node].next.empty();
}

KeySequenceTable key_table_from_description(const CapabilityLookup& lookup) {
  KeySequenceTable table;
  const auto add_capability = [&](const std::string& name, KeyPress key) {
    if (const std::optional<std::string> sequence = lookup(name)) table.add(*sequence, key);
  };

  // kf1..kf12 plain, kf13.. Shift, kf25.. Ctrl, kf37.. Ctrl+Shift, kf49..
  // Alt, kf61.. Alt+Shift.
  constexpr std::array<int, 6> group_parameters{1, 2, 5, 6, 3, 4};
  for (std::size_t group = 0; group < group_parameters.size(); ++group) {
    for (int f = 0; f < 12; ++f) {
      const int number = static_cast<int>(group) * 12 + f + 1;
      add_capability("kf" + std::to_string(number),
                     extended(function_key_codes(f).with_parameter(group_parameters[group])));
    }
  }
  for (const EditingKey& key : editing_keys) {
    add_capability(key.plain_name, extended(key.codes.plain));
    if (key.shift_name != nullptr) add_capability(key.shift_name, extended(key.codes.shift));
    if (key.modified_name != nullptr) {
      for (int m = 2; m <= 8; ++m) {
        add_capability(key.modified_name + std::to_string(m),
                       extended(key.codes.with_parameter(m)));
      }
    }
  }
  // The corners of the keypad and its centre ("begin").
  add_capability("ka1", extended(home_key.codes.plain));
  add_capability("ka3", extended(page_up_key.codes.plain));
  add_capability("kc1", extended(end_key.codes.plain));
  add_capability("kc3", extended(page_down_key.codes.plain));
  add_capability("kbeg", extended(keypad_5_key.codes.plain));
  add_capability("kcbt", extended(0x0F));
  add_capability("kent", KeyPress{0x0D, 0});
  add_capability("kbs", KeyPress{0x08, 0});

  add_common_sequences(table);
  return table;
}

KeySequenceTable common_key_table() {
  KeySequenceTable table;
  add_common_sequences(table);
  return table;
}

KeySequenceTable load_key_table(const char* term_name, int fd) {
  // The loaded description becomes current only while it is read, so that
  // nothing else in the process sees a changed terminfo state.
  TERMINAL* const previous = cur_term;
  int status = 0;
  if (setupterm(term_name, fd, &status) != OK) {
    if (cur_term != previous) del_curterm(set_curterm(previous));
    return common_key_table();
  }
  KeySequenceTable table = key_table_from_description([](std::string_view name) {
    const std::string name_text(name);
    const char* value = tigetstr(name_text.c_str());
    // tigetstr answers (char*)-1 for a name that is no string capability.
    if (value == nullptr || value == reinterpret_cast<char*>(static_cast<std::intptr_t>(-1))) {
      return std::optional<std::string>{};
    }
    return std::optional<std::string>{value};
  });
  TERMINAL* const loaded = set_curterm(previous);
  if (loaded != previous) del_curterm(loaded);
  return table;
}

bool KeyDecoder::wants_more(std::span<const std::uint8_t> bytes) const {
  const std::size_t n = bytes.size();
  if (n == 0) return true;
  if (n >= max_key_length) return false;
  if (table_.is_proper_prefix(bytes)) return true;
  if (table_.longest_match(bytes).length == n) return false;

  if (bytes[0] == escape) {
    if (n == 1) return true;  // a sequence or Alt with a key may follow
    if (bytes[1] == '[') {
      return std::all_of(bytes.begin() + 2, bytes.end(), is_csi_parameter_or_intermediate);
    }
    return bytes[1] == 'O' && n == 2;
  }
  if (bytes[0] >= 0x80) {
    const Utf8Scan scan = scan_utf8(bytes);
    return scan.valid_length == n && n < scan.full_length;
  }
  return false;
}

DecodedKey KeyDecoder::decode(std::span<const std::uint8_t> bytes) const {
  if (bytes.empty()) return {};
  // A reader never collects more for one key, so neither does the decoder.
  bytes = bytes.first(std::min(bytes.size(), max_key_length));
  if (const KeySequenceTable::Match match = table_.longest_match(bytes); match.length > 0) {
    return {match.key, match.length};
  }
  const std::uint8_t first = bytes[0];
  if (first == escape) return decode_escape(bytes);
  if (first >= 0x80) {
    const Utf8Scan scan = scan_utf8(bytes);
    if (scan.full_length == 0) return {unmapped_character, 1};
    if (scan.valid_length < scan.full_length) return {unmapped_character, scan.valid_length};
    const std::optional<std::uint8_t> code = code_page_437_byte(scan.character);
    return {code ? KeyPress{*code, 0} : unmapped_character, scan.full_length};
  }
  if (first == 0) return {extended(0x03), 1};  // NUL is Ctrl+2 (Ctrl+@)
  return {KeyPress{first, 0}, 1};
}

std::optional<KeyPress> take_key_from(KeyInput& input, const KeyDecoder& decoder,
                                      int sequence_wait_ms) {
  std::array<std::uint8_t, KeyDecoder::max_key_length> bytes{};
  const std::optional<std::uint8_t> first = input.next_byte(0);
  if (!first) return std::nullopt;
  bytes[0] = *first;
  std::size_t count = 1;
  while (count < bytes.size() && decoder.wants_more(std::span(bytes.data(), count))) {
    const std::optional<std::uint8_t> next = input.next_byte(sequence_wait_ms);
    if (!next) break;
    bytes[count++] = *next;
  }
  const DecodedKey decoded = decoder.decode(std::span(bytes.data(), count));
  const std::size_t used = std::clamp<std::size_t>(decoded.length, 1, count);
  input.give_back(std::span(bytes.data(), count).subspan(used));
  return decoded.key;
}

DecodedKey KeyDecoder::decode_escape(std::span<const std::uint8_t> bytes) const {
  const std::size_t n = bytes.size();
  if (n == 1) return {escape_key, 1};
  const std::uint8_t second = bytes[1];

  // A control sequence that the table does not know is still one key.
  if (second == '[' && n > 2 && bytes[2] >= 0x20 && bytes[2] <= 0x7E) {
    std::size_t i = 2;
    while (i < n && is_csi_parameter_or_intermediate(bytes[i])) ++i;
    if (i < n && is_csi_final(bytes[i])) ++i;
    return {escape_key, i};
  }
  if (second == 'O' && n > 2 && bytes[2] >= 0x20 && bytes[2] <= 0x7E) return {escape_key, 3};

  if (const std::optional<KeyPress> alt = alt_key(second)) return {*alt, 2};
  return {escape_key, 1};  // the next byte starts a key of its own
}

}  // namespace arcdemo::platform
