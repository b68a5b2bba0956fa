#include "platform/web/page_keys.h"

#include <array>
#include <cstdint>
#include <tuple>
#include <utility>

namespace arcdemo::platform::web {
namespace {

using console::KeyPress;
using console::NamedKey;
using console::no_code;
using console::PcKeyCodes;
using enum PageKeyKind;

constexpr PagePcKey character_key(std::string_view code, char us_character) {
  const bool is_letter = us_character >= 'a' && us_character <= 'z';
  return {code, is_letter ? letter : character, *console::typewriter_key(us_character)};
}

// A keypad digit: with Num Lock off the key it stands for, without the
// cursor block's E0 and with no Alt code (Alt with keypad digits types a
// character code by number); with Num Lock on the digit (the Shift column).
constexpr PagePcKey keypad_key(std::string_view code, NamedKey key, char digit) {
  const PcKeyCodes& codes = console::pc_key(key);
  const auto scan_only = [](std::uint16_t word) {
    return static_cast<std::uint16_t>(word & 0xFF00);
  };
  return {code,
          keypad,
          {codes.scan, scan_only(codes.plain),
           static_cast<std::uint16_t>(codes.scan << 8 | static_cast<std::uint8_t>(digit)),
           scan_only(codes.ctrl), no_code}};
}

constexpr PagePcKey silent_key(std::string_view code, std::uint8_t scan) {
  return {code, silent, {scan, no_code, no_code, no_code, no_code}};
}

using enum NamedKey;

constexpr std::pair<std::string_view, NamedKey> named_keys[]{
    {"Escape", escape},
    {"Backspace", backspace},
    {"Tab", tab},
    {"Enter", enter},
    {"Insert", insert},
    {"Home", home},
    {"PageUp", page_up},
    {"Delete", del},
    {"End", end},
    {"PageDown", page_down},
    {"ArrowUp", up},
    {"ArrowLeft", left},
    {"ArrowDown", down},
    {"ArrowRight", right},
    {"NumpadEnter", keypad_enter},
    {"F1", f1},
    {"F2", f2},
    {"F3", f3},
    {"F4", f4},
    {"F5", f5},
    {"F6", f6},
    {"F7", f7},
    {"F8", f8},
    {"F9", f9},
    {"F10", f10},
    {"F11", f11},
    {"F12", f12},
};

// The keys of the main block, by the character they type on the US layout.
constexpr std::pair<std::string_view, char> typewriter_keys[]{
    {"Digit1", '1'},    {"Digit2", '2'}, {"Digit3", '3'},      {"Digit4", '4'},
    {"Digit5", '5'},    {"Digit6", '6'}, {"Digit7", '7'},      {"Digit8", '8'},
    {"Digit9", '9'},    {"Digit0", '0'}, {"KeyA", 'a'},        {"KeyB", 'b'},
    {"KeyC", 'c'},      {"KeyD", 'd'},   {"KeyE", 'e'},        {"KeyF", 'f'},
    {"KeyG", 'g'},      {"KeyH", 'h'},   {"KeyI", 'i'},        {"KeyJ", 'j'},
    {"KeyK", 'k'},      {"KeyL", 'l'},   {"KeyM", 'm'},        {"KeyN", 'n'},
    {"KeyO", 'o'},      {"KeyP", 'p'},   {"KeyQ", 'q'},        {"KeyR", 'r'},
    {"KeyS", 's'},      {"KeyT", 't'},   {"KeyU", 'u'},        {"KeyV", 'v'},
    {"KeyW", 'w'},      {"KeyX", 'x'},   {"KeyY", 'y'},        {"KeyZ", 'z'},
    {"Minus", '-'},     {"Equal", '='},  {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},   {"Backslash", '\\'},
    {"Comma", ','},     {"Period", '.'}, {"Slash", '/'},       {"Space", ' '},
};

constexpr std::tuple<std::string_view, NamedKey, char> keypad_digits[]{
    {"Numpad7", home, '7'},   {"Numpad8", up, '8'},        {"Numpad9", page_up, '9'},
    {"Numpad4", left, '4'},   {"Numpad5", keypad_5, '5'},  {"Numpad6", right, '6'},
    {"Numpad1", end, '1'},    {"Numpad2", down, '2'},      {"Numpad3", page_down, '3'},
    {"Numpad0", insert, '0'}, {"NumpadDecimal", del, '.'},
};

// clang-format off
constexpr std::array other_keys{
    PagePcKey{"IntlBackslash", character, console::pc_key(key_102)},
    // Keypad / reports scan code E0; the Shift column is Num Lock on.
    //        code               kind        scan  plain    shift    ctrl    alt
    PagePcKey{"NumpadDivide",   character, {0x35, 0xE02F,  0xE02F,  0x9500, 0xA400}},
    PagePcKey{"NumpadMultiply", character, {0x37, 0x372A,  0x372A,  0x9600, 0x3700}},
    PagePcKey{"NumpadSubtract", character, {0x4A, 0x4A2D,  0x4A2D,  0x8E00, 0x4A00}},
    PagePcKey{"NumpadAdd",      character, {0x4E, 0x4E2B,  0x4E2B,  0x9000, 0x4E00}},
    // The menu key has no code of its own; it still ends the program.
    PagePcKey{"ContextMenu",    command,   {0x5D, no_code, no_code, no_code, no_code}},
    // Ctrl with Pause (or with Scroll Lock) is Break: the zero word.
    PagePcKey{"Pause",          silent,    {0x45, no_code, no_code, 0x0000,  no_code}},
    PagePcKey{"ScrollLock",     silent,    {0x46, no_code, no_code, 0x0000,  no_code}},
    silent_key("PrintScreen", 0x37),
    silent_key("ControlLeft", 0x1D), silent_key("ControlRight", 0x1D),
    silent_key("ShiftLeft", 0x2A),   silent_key("ShiftRight", 0x36),
    silent_key("AltLeft", 0x38),     silent_key("AltRight", 0x38),
    silent_key("CapsLock", 0x3A),    silent_key("NumLock", 0x45),
    silent_key("MetaLeft", 0x5B),    silent_key("MetaRight", 0x5C),
};
// clang-format on

constexpr auto build_key_table() {
  std::array<PagePcKey, std::size(named_keys) + std::size(typewriter_keys) +
                            std::size(keypad_digits) + other_keys.size()>
      table{};
  std::size_t at = 0;
  for (const auto& [code, key] : named_keys) table[at++] = {code, command, console::pc_key(key)};
  for (const auto& [code, us_character] : typewriter_keys) {
    table[at++] = character_key(code, us_character);
  }
  for (const auto& [code, key, digit] : keypad_digits) table[at++] = keypad_key(code, key, digit);
  for (const PagePcKey& key : other_keys) table[at++] = key;
  return table;
}
constexpr auto key_table = build_key_table();

// The one character that `key` names, or none ("Enter", "Dead" and the
// like name keys, not characters).
std::optional<char32_t> single_character(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
  const console::Utf8Start start = console::utf8_start(bytes);
  if (!start.complete() || start.full_length != key.size()) return std::nullopt;
  return start.character;
}

bool takes_layout_text(const PagePcKey& key, const PageKeyEvent& event) {
  switch (key.kind) {
    case letter:
    case character:
      return true;
    case keypad:
      return event.num_lock != event.shift;  // a digit, or the decimal sign
    case command:
    case silent:
      return false;
  }
  return false;
}

std::optional<KeyPress> table_key(const PagePcKey& key, std::optional<char32_t> typed,
                                  const PageKeyEvent& event, bool alt, bool ctrl) {
  const PcKeyCodes& codes = key.codes;
  if (key.kind == silent) {
    if (ctrl && !alt && codes.ctrl != no_code) return console::key_press(codes.ctrl, codes.scan);
    return std::nullopt;
  }
  std::uint16_t word = no_code;
  if (alt) {
    word = codes.alt;
  } else if (ctrl) {
    if (key.kind != command && typed) {
      const char32_t c = *typed | 0x20;  // either case
      if (c >= U'a' && c <= U'z')
        return KeyPress{static_cast<std::uint8_t>(c - U'a' + 1), codes.scan};
    }
    word = codes.ctrl;
  } else {
    bool shifted = event.shift;
    if (key.kind == letter && event.caps_lock) shifted = !shifted;
    if (key.kind == keypad && event.num_lock) shifted = !shifted;
    word = shifted ? codes.shift : codes.plain;
  }
  return console::key_press(word, codes.scan);
}

}  // namespace

std::span<const PagePcKey> page_key_table() { return key_table; }

const PagePcKey* find_page_key(std::string_view code) {
  for (const PagePcKey& key : key_table) {
    if (key.code == code) return &key;
  }
  return nullptr;
}

std::optional<KeyPress> pc_key(const PageKeyEvent& event) {
  const std::optional<char32_t> typed = single_character(event.key);
  // AltGr types the layout's characters; on some systems it comes as Ctrl and Alt too.
  const bool alt = event.alt && !event.alt_graph;
  const bool ctrl = event.ctrl && !event.alt_graph;
  const PagePcKey* key = find_page_key(event.code);
  if (key == nullptr) {
    // A key the PC lacks that still types a character (an input method, a
    // key of a national keyboard): that character, with no scan code.
    if (!typed) return std::nullopt;
    const auto byte = console::code_page_437(*typed);
    return byte ? KeyPress{*byte, 0} : console::unmapped_character;
  }
  if (event.key == "Dead") return std::nullopt;  // the next key types the character
  if (!alt && !ctrl && typed && takes_layout_text(*key, event)) {
    if (const auto byte = console::code_page_437(*typed)) return KeyPress{*byte, key->codes.scan};
    // A character code page 437 lacks: the key's own code.
    return table_key(*key, typed, event, false, false);
  }
  return table_key(*key, typed, event, alt, ctrl);
}

}  // namespace arcdemo::platform::web
