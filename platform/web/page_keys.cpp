#include "platform/web/page_keys.h"

#include <cstdint>

namespace arcdemo::platform::web {
namespace {

using console::KeyModifiers;
using console::KeyPress;
using console::NamedKey;
using console::PcKeyPlace;
using Row = console::HostKeyRow<std::string_view>;
using enum NamedKey;
using namespace console::places;

// clang-format off
constexpr Row rows[]{
    // The keys whose codes have a name.
    {"Escape", command(escape)},
    {"Backspace", command(backspace)},
    {"Tab", command(tab)},
    {"Enter", command(enter)},
    {"Insert", command(insert)},
    {"Home", command(home)},
    {"PageUp", command(page_up)},
    {"Delete", command(del)},
    {"End", command(end)},
    {"PageDown", command(page_down)},
    {"ArrowUp", command(up)},
    {"ArrowLeft", command(left)},
    {"ArrowDown", command(down)},
    {"ArrowRight", command(right)},
    {"NumpadEnter", command(keypad_enter)},
    {"F1", command(f1)},
    {"F2", command(f2)},
    {"F3", command(f3)},
    {"F4", command(f4)},
    {"F5", command(f5)},
    {"F6", command(f6)},
    {"F7", command(f7)},
    {"F8", command(f8)},
    {"F9", command(f9)},
    {"F10", command(f10)},
    {"F11", command(f11)},
    {"F12", command(f12)},
    // The keys of the main block, by the character they type on the US layout.
    {"Digit1", character('1')},
    {"Digit2", character('2')},
    {"Digit3", character('3')},
    {"Digit4", character('4')},
    {"Digit5", character('5')},
    {"Digit6", character('6')},
    {"Digit7", character('7')},
    {"Digit8", character('8')},
    {"Digit9", character('9')},
    {"Digit0", character('0')},
    {"KeyA", character('a')},
    {"KeyB", character('b')},
    {"KeyC", character('c')},
    {"KeyD", character('d')},
    {"KeyE", character('e')},
    {"KeyF", character('f')},
    {"KeyG", character('g')},
    {"KeyH", character('h')},
    {"KeyI", character('i')},
    {"KeyJ", character('j')},
    {"KeyK", character('k')},
    {"KeyL", character('l')},
    {"KeyM", character('m')},
    {"KeyN", character('n')},
    {"KeyO", character('o')},
    {"KeyP", character('p')},
    {"KeyQ", character('q')},
    {"KeyR", character('r')},
    {"KeyS", character('s')},
    {"KeyT", character('t')},
    {"KeyU", character('u')},
    {"KeyV", character('v')},
    {"KeyW", character('w')},
    {"KeyX", character('x')},
    {"KeyY", character('y')},
    {"KeyZ", character('z')},
    {"Minus", character('-')},
    {"Equal", character('=')},
    {"BracketLeft", character('[')},
    {"BracketRight", character(']')},
    {"Semicolon", character(';')},
    {"Quote", character('\'')},
    {"Backquote", character('`')},
    {"Backslash", character('\\')},
    {"Comma", character(',')},
    {"Period", character('.')},
    {"Slash", character('/')},
    {"Space", character(' ')},
    // Keypad digits with Num Lock off stand for these keys.
    {"Numpad7", keypad_digit(home, '7')},
    {"Numpad8", keypad_digit(up, '8')},
    {"Numpad9", keypad_digit(page_up, '9')},
    {"Numpad4", keypad_digit(left, '4')},
    {"Numpad5", keypad_digit(keypad_5, '5')},
    {"Numpad6", keypad_digit(right, '6')},
    {"Numpad1", keypad_digit(end, '1')},
    {"Numpad2", keypad_digit(down, '2')},
    {"Numpad3", keypad_digit(page_down, '3')},
    {"Numpad0", keypad_digit(insert, '0')},
    {"NumpadDecimal", keypad_digit(del, '.')},
    // The rest, and the keys that give nothing by themselves.
    {"IntlBackslash", console::places::key_102},
    {"NumpadDivide", keypad_divide},
    {"NumpadMultiply", keypad_multiply},
    {"NumpadSubtract", keypad_minus},
    {"NumpadAdd", keypad_plus},
    {"ContextMenu", menu},
    {"Pause", pause},
    {"ScrollLock", scroll_lock},
    {"PrintScreen", print_screen},
    {"ControlLeft", ctrl},
    {"ControlRight", ctrl},
    {"ShiftLeft", left_shift},
    {"ShiftRight", right_shift},
    {"AltLeft", alt},
    {"AltRight", alt},
    {"CapsLock", caps_lock},
    {"NumLock", num_lock},
    {"MetaLeft", left_windows},
    {"MetaRight", right_windows},
};
// clang-format on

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

std::span<const Row> page_key_rows() { return rows; }

const PcKeyPlace* page_key_place(std::string_view code) {
  for (const Row& row : rows) {
    if (row.code == code) return &row.place;
  }
  return nullptr;
}

std::optional<KeyPress> page_key_press(const PageKeyEvent& event) {
  const std::optional<char32_t> typed = single_character(event.key);
  const KeyModifiers modifiers = modifiers_of(event);
  const PcKeyPlace* place = page_key_place(event.code);
  if (place == nullptr) {
    // A key the PC lacks that still types a character (an input method, a
    // key of a national keyboard): that character, with no scan code.
    if (!typed) return std::nullopt;
    const auto byte = console::code_page_437(*typed);
    return byte ? KeyPress{*byte, 0} : console::unmapped_character;
  }
  if (event.key == "Dead") return std::nullopt;  // the next key types the character
  if (!modifiers.alt && !modifiers.ctrl && typed &&
      console::takes_layout_text(place->kind, modifiers)) {
    if (const auto byte = console::code_page_437(*typed)) return KeyPress{*byte, place->codes.scan};
    // A character code page 437 lacks: the key's own code.
  }
  return console::press_at(*place, layout_letter(typed), modifiers);
}

}  // namespace arcdemo::platform::web
