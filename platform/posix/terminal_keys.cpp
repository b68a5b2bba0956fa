/*
 * Maps the byte sequences terminals send for keys to PC key presses, and decodes input one key at
 * a time. A SequenceTable is filled from terminfo capabilities where a lookup is given, then from
 * the built-in sequences, and a KeyDecoder works on the finished table. take_key_from collects
 * bytes while wants_more asks for them, passes them to decode and gives the surplus back to the
 * input. wants_more and decode must agree on where a sequence ends, so a syntax rule changed in
 * one has to be changed in the other.
 */
#include "platform/posix/terminal_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace arcdemo::platform {
namespace {

using console::KeyPress;
using console::Modifier;
using console::NamedKey;

constexpr std::uint8_t escape_byte = console::escape_key.character;
using console::unmapped_character;

KeyPress named(NamedKey key, Modifier modifier = Modifier::none) {
  return as_terminal_key(console::key_press(console::named_key_codes(key), modifier));
}

// An xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl). Ctrl wins over
// Alt, which wins over Shift, as the PC keyboard has no codes for the
// combinations.
Modifier modifier_of_parameter(int parameter) {
  // Parameter 6 gives bits 5, Shift and Ctrl, and comes out as Ctrl; parameter 4 gives bits 3,
  // Shift and Alt, and comes out as Alt.
  const int bits = parameter - 1;
  if (bits & 4) return Modifier::ctrl;
  if (bits & 2) return Modifier::alt;
  if (bits & 1) return Modifier::shift;
  return Modifier::none;
}
// Parameter 1 means no modifier, which the plain sequence covers already; 8 is 1 + 7, all three
// modifiers at once.
constexpr int first_modifier_parameter = 2;
constexpr int last_modifier_parameter = 8;

// The forms of the sequences that terminals commonly send for a key.
enum class Form : std::uint8_t {
  csi_final,       // CSI <final>; with modifiers CSI 1 ; <m> <final>
  ss3_final,       // SS3 <final>; with modifiers CSI 1 ; <m> <final>
  csi_number,      // CSI <n> ~; with modifiers CSI <n> ; <m> ~
  linux_function,  // CSI [ <final>, the Linux console's F1..F5
};

struct CommonSequence {
  Form form;
  // The final byte as a character code, or for csi_number the number before the tilde.
  int final_or_number;
  NamedKey key;
  // A cursor key's CSI and SS3 rows share the modified form CSI 1 ; <m> <final>, so only the CSI
  // row sets this.
  bool with_modifiers;
};

using enum Form;
using enum NamedKey;

// clang-format off
constexpr std::array common_sequences{
    // Cursor and editing keys, in both cursor-key modes.
    CommonSequence{csi_final, 'H', home, true},      CommonSequence{ss3_final, 'H', home, false},
    CommonSequence{csi_number, 1, home, true},
    CommonSequence{csi_final, 'A', up, true},        CommonSequence{ss3_final, 'A', up, false},
    CommonSequence{csi_number, 5, page_up, true},
    CommonSequence{csi_final, 'D', left, true},      CommonSequence{ss3_final, 'D', left, false},
    CommonSequence{csi_final, 'E', keypad_5, true},  CommonSequence{ss3_final, 'E', keypad_5, false},
    CommonSequence{csi_final, 'C', right, true},     CommonSequence{ss3_final, 'C', right, false},
    CommonSequence{csi_final, 'F', end, true},       CommonSequence{ss3_final, 'F', end, false},
    CommonSequence{csi_number, 4, end, true},
    CommonSequence{csi_final, 'B', down, true},      CommonSequence{ss3_final, 'B', down, false},
    CommonSequence{csi_number, 6, page_down, true},
    CommonSequence{csi_number, 2, insert, true},
    CommonSequence{csi_number, 3, del, true},
    // Home and End of rxvt, keypad 5 of the Linux console.
    CommonSequence{csi_number, 7, home, false},      CommonSequence{csi_number, 8, end, false},
    CommonSequence{csi_final, 'G', keypad_5, false},
    // F1..F4 as xterm sends them, and as VT220 and rxvt do.
    CommonSequence{ss3_final, 'P', f1, true},        CommonSequence{csi_number, 11, f1, false},
    CommonSequence{ss3_final, 'Q', f2, true},        CommonSequence{csi_number, 12, f2, false},
    CommonSequence{ss3_final, 'R', f3, true},        CommonSequence{csi_number, 13, f3, false},
    CommonSequence{ss3_final, 'S', f4, true},        CommonSequence{csi_number, 14, f4, false},
    CommonSequence{csi_number, 15, f5, true},        CommonSequence{csi_number, 17, f6, true},
    CommonSequence{csi_number, 18, f7, true},        CommonSequence{csi_number, 19, f8, true},
    CommonSequence{csi_number, 20, f9, true},        CommonSequence{csi_number, 21, f10, true},
    CommonSequence{csi_number, 23, f11, true},       CommonSequence{csi_number, 24, f12, true},
    CommonSequence{linux_function, 'A', f1, false},  CommonSequence{linux_function, 'B', f2, false},
    CommonSequence{linux_function, 'C', f3, false},  CommonSequence{linux_function, 'D', f4, false},
    CommonSequence{linux_function, 'E', f5, false},
};
// clang-format on

std::string csi(std::string_view rest) {
  return std::string{static_cast<char>(escape_byte), '['} + std::string(rest);
}
std::string ss3(char final_byte) {
  return std::string{static_cast<char>(escape_byte), 'O', final_byte};
}

// Up (csi_final, 'A') adds ESC [ A and then ESC [ 1 ; 2 A to ESC [ 1 ; 8 A; Delete (csi_number, 3)
// adds ESC [ 3 ~ and then ESC [ 3 ; 2 ~ to ESC [ 3 ; 8 ~.
void add_common_sequence(SequenceTable& table, const CommonSequence& sequence) {
  const auto final_byte = static_cast<char>(sequence.final_or_number);
  const std::string number = std::to_string(sequence.final_or_number);
  std::string plain;
  switch (sequence.form) {
    case csi_final:
      plain = csi(std::string(1, final_byte));
      break;
    case ss3_final:
      plain = ss3(final_byte);
      break;
    case csi_number:
      plain = csi(number + "~");
      break;
    case linux_function:
      plain = csi(std::string("[") + final_byte);
      break;
  }
  table.add(plain, named(sequence.key));
  if (!sequence.with_modifiers) return;
  for (int m = first_modifier_parameter; m <= last_modifier_parameter; ++m) {
    const std::string parameters =
        (sequence.form == csi_number ? number : "1") + ";" + std::to_string(m);
    // An SS3 key changes to CSI once modified: F1 is ESC O P alone but ESC [ 1 ; 5 P with Ctrl.
    const std::string modified =
        sequence.form == csi_number ? csi(parameters + "~") : csi(parameters + final_byte);
    table.add(modified, named(sequence.key, modifier_of_parameter(m)));
  }
}

// Can run on a table that already has entries: add leaves those alone, so this only fills the
// gaps.
void add_common_sequences(SequenceTable& table) {
  table.add("\x7F", named(backspace));  // the backspace key of most terminals
  for (const CommonSequence& sequence : common_sequences) add_common_sequence(table, sequence);
  table.add(csi("Z"), named(tab, Modifier::shift));  // back-tab
  table.add(ss3('M'), named(keypad_enter));
  // The application keypad: SS3 j..y and X for * + , - . / 0..9 =.
  constexpr std::string_view keypad_finals = "jklmnopqrstuvwxyX";
  // Paired by position with keypad_finals, so both strings must keep the same length and order: j
  // is *, p is 0, y is 9 and X is =.
  constexpr std::string_view keypad_characters = "*+,-./0123456789=";
  for (std::size_t i = 0; i < keypad_finals.size(); ++i) {
    table.add(ss3(keypad_finals[i]), KeyPress{static_cast<std::uint8_t>(keypad_characters[i]), 0});
  }
}

// Cursor and editing keys by the names terminfo gives them.
struct DescribedKey {
  NamedKey key;
  const char* plain_name;     // terminfo name of the unshifted key
  const char* shift_name;     // terminfo name of the shifted key, or nullptr
  const char* modified_name;  // base of the extended names kUP3..kUP8, or nullptr
};

// The size is written out and must match the rows: a missing row would be zero-filled, and its
// null plain_name would be turned into a std::string.
constexpr std::array<DescribedKey, 16> described_keys{{
    {home, "khome", "kHOM", "kHOM"},
    {up, "kcuu1", "kri", "kUP"},
    {page_up, "kpp", "kPRV", "kPRV"},
    {left, "kcub1", "kLFT", "kLFT"},
    {keypad_5, "kb2", nullptr, nullptr},
    {right, "kcuf1", "kRIT", "kRIT"},
    {end, "kend", "kEND", "kEND"},
    {down, "kcud1", "kind", "kDN"},
    {page_down, "knp", "kNXT", "kNXT"},
    {insert, "kich1", "kIC", "kIC"},
    {del, "kdch1", "kDC", "kDC"},
    // The corners of the keypad and its centre ("begin").
    {home, "ka1", nullptr, nullptr},
    {page_up, "ka3", nullptr, nullptr},
    {end, "kc1", nullptr, nullptr},
    {page_down, "kc3", nullptr, nullptr},
    {keypad_5, "kbeg", nullptr, nullptr},
}};

// Alt with a character key: its code with Alt, found by the character it
// types on the US layout (shifted or not).
std::optional<KeyPress> alt_key(std::uint8_t c) {
  switch (c) {
    case 0x7F:
    case 0x08:
      return named(backspace, Modifier::alt);
    case '\r':
      return named(enter, Modifier::alt);
    case '\t':
      return named(tab, Modifier::alt);
    default:
      break;
  }
  const console::PcKeyCodes* key = console::typewriter_key_codes(static_cast<char>(c));
  // No key was found for the character; decode_escape then reports Esc alone and leaves this byte
  // to the next key.
  if (key == nullptr) return std::nullopt;
  return as_terminal_key(console::key_press(*key, Modifier::alt));
}

// Parameter and intermediate bytes are taken as one range, so their order within a sequence is not
// checked.
bool is_csi_parameter_or_intermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool is_csi_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

std::size_t SequenceTable::child(std::size_t node, std::uint8_t byte) const {
  const auto& next = nodes_[node].next;
  const auto found = std::ranges::lower_bound(next, byte, {}, &Link::first);
  // lower_bound stops at the first link not below the byte, which may be a larger one, hence the
  // comparison.
  return found != next.end() && found->first == byte ? found->second : 0;
}

void SequenceTable::add(std::string_view bytes, KeyPress key) {
  if (bytes.empty()) return;
  std::size_t node = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    std::size_t next = child(node, byte);
    if (next == 0) {
      next = nodes_.size();
      nodes_.emplace_back();
      // Fetched only after emplace_back, which can move the nodes and would leave an earlier
      // reference dangling.
      auto& links = nodes_[node].next;
      // Inserting in place keeps the links sorted, which the binary search in child depends on.
      links.insert(std::ranges::upper_bound(links, byte, {}, &Link::first), {byte, next});
    }
    node = next;
  }
  // A node without a key may already have links, when the new sequence is the start of a longer
  // one; it takes the key and the links stay.
  if (nodes_[node].key) return;
  nodes_[node].key = key;
  ++size_;
}

SequenceTable::Match SequenceTable::longest_match(std::span<const std::uint8_t> bytes) const {
  Match match;
  std::size_t node = 0;
  for (std::size_t length = 1; length <= bytes.size(); ++length) {
    node = child(node, bytes[length - 1]);
    if (node == 0) break;
    // The walk goes on after a hit, so a longer sequence wins, and one that breaks off falls back
    // to the last complete sequence passed.
    if (nodes_[node].key) match = {*nodes_[node].key, length};
  }
  return match;
}

bool SequenceTable::is_proper_prefix(std::span<const std::uint8_t> bytes) const {
  std::size_t node = 0;
  for (const std::uint8_t byte : bytes) {
    node = child(node, byte);
    if (node == 0) return false;
  }
  // Only the links count: a sequence that is complete in itself is still a proper prefix when a
  // longer one goes on from it.
  return !nodes_[node].next.empty();
}

SequenceTable sequence_table_from_description(const CapabilityLookup& lookup) {
  SequenceTable table;
  const auto add_capability = [&](const std::string& name, KeyPress key) {
    // A capability the description lacks is skipped here, and an empty one is dropped by add.
    if (const std::optional<std::string> sequence = lookup(name)) table.add(*sequence, key);
  };

  // kf1..kf12 plain, kf13.. Shift, kf25.. Ctrl, kf37.. Ctrl+Shift, kf49..
  // Alt, kf61.. Alt+Shift.
  constexpr std::array<int, 6> group_parameters{1, 2, 5, 6, 3, 4};
  for (std::size_t group = 0; group < group_parameters.size(); ++group) {
    for (int f = 0; f < 12; ++f) {
      // For group 2 and f 4 this is 2 * 12 + 4 + 1 = 29, and group parameter 5 makes kf29 Ctrl+F5.
      // The first key of group 3, kf37, comes out as plain Ctrl+F1, since Ctrl wins over Shift.
      const int number = static_cast<int>(group) * 12 + f + 1;
      // Relies on f1 to f12 being consecutive values of NamedKey.
      const auto key = static_cast<NamedKey>(static_cast<int>(f1) + f);
      add_capability("kf" + std::to_string(number),
                     named(key, modifier_of_parameter(group_parameters[group])));
    }
  }
  for (const DescribedKey& key : described_keys) {
    add_capability(key.plain_name, named(key.key));
    if (key.shift_name != nullptr) add_capability(key.shift_name, named(key.key, Modifier::shift));
    if (key.modified_name == nullptr) continue;
    for (int m = first_modifier_parameter; m <= last_modifier_parameter; ++m) {
      // The base name kDC with parameter 5 asks for kDC5, which is Ctrl+Delete.
      add_capability(key.modified_name + std::to_string(m),
                     named(key.key, modifier_of_parameter(m)));
    }
  }
  add_capability("kcbt", named(tab, Modifier::shift));
  add_capability("kent", named(keypad_enter));
  add_capability("kbs", named(backspace));

  add_common_sequences(table);
  return table;
}

SequenceTable common_sequence_table() {
  SequenceTable table;
  add_common_sequences(table);
  return table;
}

bool KeyDecoder::wants_more(std::span<const std::uint8_t> bytes) const {
  const std::size_t n = bytes.size();
  if (n == 0) return true;
  // Stops an endless run of parameter bytes, which the CSI rule below would go on accepting.
  if (n >= max_key_length) return false;
  // Asked before the test for a complete match, so that a sequence which also begins a longer one
  // still waits for its next byte.
  if (table_.is_proper_prefix(bytes)) return true;
  // Complete and with nothing longer to come: ending here spares the key the wait for another
  // byte.
  if (table_.longest_match(bytes).length == n) return false;

  if (bytes[0] == escape_byte) {
    if (n == 1) return true;  // a sequence or Alt with a key may follow
    if (bytes[1] == '[') {
      // ESC [ 9 9 asks for more, and so does ESC [ alone, where the range is empty. Any byte
      // outside the range ends the collecting, whether it is a final byte or not; decode settles
      // if it belongs to the key.
      return std::all_of(bytes.begin() + 2, bytes.end(), is_csi_parameter_or_intermediate);
    }
    // ESC O takes a single further byte, so three bytes are enough.
    return bytes[1] == 'O' && n == 2;
  }
  if (bytes[0] >= 0x80) {
    const console::Utf8Start scan = console::utf8_start(bytes);
    // E2h 82h, two bytes of a three-byte character, asks for one more. Once a byte does not
    // continue the character, valid_length falls short of n and the collecting stops.
    return scan.valid_length == n && n < scan.full_length;
  }
  return false;
}

DecodedKey KeyDecoder::decode(std::span<const std::uint8_t> bytes) const {
  if (bytes.empty()) return {};
  // A reader never collects more for one key, so neither does the decoder.
  bytes = bytes.first(std::min(bytes.size(), max_key_length));
  // The table goes before the general rules, so 7Fh becomes backspace here instead of passing
  // through as a character at the end.
  if (const SequenceTable::Match match = table_.longest_match(bytes); match.length > 0) {
    return {match.key, match.length};
  }
  const std::uint8_t first = bytes[0];
  if (first == escape_byte) return decode_escape(bytes);
  if (first >= 0x80) {
    const console::Utf8Start scan = console::utf8_start(bytes);
    if (scan.full_length == 0) return {unmapped_character, 1};
    // A broken character gives one key for its valid bytes: E2h 82h 41h uses two and leaves 41h as
    // the next key, A.
    if (scan.valid_length < scan.full_length) return {unmapped_character, scan.valid_length};
    const std::optional<std::uint8_t> code = console::code_page_437(scan.character);
    // A character outside code page 437 still uses up all its bytes, or its tail would be read as
    // further keys.
    return {code ? KeyPress{*code, 0} : unmapped_character, scan.full_length};
  }
  // Passed through like other control bytes, it would give the zero key (0, 0).
  if (first == 0) {  // NUL is Ctrl+2 (Ctrl+@)
    return {
        as_terminal_key(console::key_press(*console::typewriter_key_codes('2'), Modifier::ctrl)),
        1};
  }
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
    // Silence decides too: an ESC with nothing after it within the wait is the Esc key.
    if (!next) break;
    bytes[count++] = *next;
  }
  const DecodedKey decoded = decoder.decode(std::span(bytes.data(), count));
  // At least one byte is used up, so a caller taking keys in a loop moves on, and at most count,
  // so the subspan below stays within the bytes read.
  const std::size_t used = std::clamp<std::size_t>(decoded.length, 1, count);
  // The span is empty when all bytes read belong to the key, so a KeyInput has to accept that.
  input.give_back(std::span(bytes.data(), count).subspan(used));
  return decoded.key;
}

// Reached only when no table sequence matches. It tries an unknown CSI sequence, an unknown SS3
// sequence, Alt with a key and at last Esc alone.
DecodedKey KeyDecoder::decode_escape(std::span<const std::uint8_t> bytes) const {
  const std::size_t n = bytes.size();
  if (n == 1) return {terminal_escape_key, 1};
  const std::uint8_t second = bytes[1];

  // A control sequence that the table does not know is still one key.
  if (second == '[' && n > 2 && bytes[2] >= 0x20 && bytes[2] <= 0x7E) {
    // ESC [ 9 9 ; 5 u is taken whole, 7 bytes, so that its tail does not arrive as typed text. In
    // ESC [ 9 followed by 0Dh the last byte is no final byte: the key takes 3 bytes and 0Dh is
    // left for the next one.
    std::size_t i = 2;
    while (i < n && is_csi_parameter_or_intermediate(bytes[i])) ++i;
    if (i < n && is_csi_final(bytes[i])) ++i;
    return {terminal_escape_key, i};
  }
  if (second == 'O' && n > 2 && bytes[2] >= 0x20 && bytes[2] <= 0x7E)
    return {terminal_escape_key, 3};

  // ESC [ and ESC O with nothing after them also end up here, and are looked up as Alt with that
  // character.
  if (const std::optional<KeyPress> alt = alt_key(second)) return {*alt, 2};
  return {terminal_escape_key, 1};  // the next byte starts a key of its own
}

}  // namespace arcdemo::platform
