#include "platform/web/page_keys.h"

#include <array>
#include <cstdint>
#include <tuple>
#include <utility>

namespace arcdemo::platform::web {
namespace {

using console::KeyModifiers;
using console::KeyPress;
using console::NamedKey;
using console::TableKey;
namespace keys = console::table_keys;

constexpr PagePcKey row(std::string_view code, const TableKey& key) { return {key, code}; }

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

constexpr std::array other_keys{
    row("IntlBackslash", keys::key_102),
    row("NumpadDivide", keys::keypad_divide),
    row("NumpadMultiply", keys::keypad_multiply),
    row("NumpadSubtract", keys::keypad_minus),
    row("NumpadAdd", keys::keypad_plus),
    row("ContextMenu", keys::menu),
    row("Pause", keys::pause),
    row("ScrollLock", keys::scroll_lock),
    row("PrintScreen", keys::print_screen),
    row("ControlLeft", keys::ctrl),
    row("ControlRight", keys::ctrl),
    row("ShiftLeft", keys::left_shift),
    row("ShiftRight", keys::right_shift),
    row("AltLeft", keys::alt),
    row("AltRight", keys::alt),
    row("CapsLock", keys::caps_lock),
    row("NumLock", keys::num_lock),
    row("MetaLeft", keys::left_windows),
    row("MetaRight", keys::right_windows),
};

constexpr auto build_key_table() {
  std::array<PagePcKey, std::size(named_keys) + std::size(typewriter_keys) +
                            std::size(keypad_digits) + other_keys.size()>
      table{};
  std::size_t at = 0;
  for (const auto& [code, key] : named_keys) table[at++] = row(code, keys::command(key));
  for (const auto& [code, us_character] : typewriter_keys) {
    table[at++] = row(code, keys::character(us_character));
  }
  for (const auto& [code, key, digit] : keypad_digits) {
    table[at++] = row(code, keys::keypad_digit(key, digit));
  }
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

// The modifiers of an event; AltGr types the layout's characters, and on
// some systems it comes as Ctrl and Alt too.
KeyModifiers modifiers_of(const PageKeyEvent& event) {
  return {.shift = event.shift,
          .ctrl = event.ctrl && !event.alt_graph,
          .alt = event.alt && !event.alt_graph,
          .caps_lock = event.caps_lock,
          .num_lock = event.num_lock};
}

// The layout's letter on the key, either case, for Ctrl's control code.
std::optional<char> layout_letter(std::optional<char32_t> typed) {
  if (!typed) return std::nullopt;
  const char32_t c = *typed | 0x20;
  if (c < U'a' || c > U'z') return std::nullopt;
  return static_cast<char>(c);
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
  const KeyModifiers modifiers = modifiers_of(event);
  const PagePcKey* key = find_page_key(event.code);
  if (key == nullptr) {
    // A key the PC lacks that still types a character (an input method, a
    // key of a national keyboard): that character, with no scan code.
    if (!typed) return std::nullopt;
    const auto byte = console::code_page_437(*typed);
    return byte ? KeyPress{*byte, 0} : console::unmapped_character;
  }
  if (event.key == "Dead") return std::nullopt;  // the next key types the character
  if (!modifiers.alt && !modifiers.ctrl && typed &&
      console::takes_layout_text(key->kind, modifiers)) {
    if (const auto byte = console::code_page_437(*typed)) return KeyPress{*byte, key->codes.scan};
    // A character code page 437 lacks: the key's own code.
  }
  return console::table_key(*key, layout_letter(typed), modifiers);
}

}  // namespace arcdemo::platform::web
