#include "platform/window/sdl_keys.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

namespace arcdemo::platform {
namespace {

using console::KeyModifiers;
using console::KeyPress;
using console::NamedKey;
using console::TableKey;
namespace keys = console::table_keys;

constexpr PcKey row(SDL_Scancode scancode, const TableKey& key) { return {key, scancode}; }

using enum NamedKey;

// The keys whose codes have a name, and the keys of the main block by the
// character they type on the US layout.
constexpr std::pair<SDL_Scancode, NamedKey> named_keys[]{
    {SDL_SCANCODE_ESCAPE, escape},
    {SDL_SCANCODE_BACKSPACE, backspace},
    {SDL_SCANCODE_TAB, tab},
    {SDL_SCANCODE_RETURN, enter},
    {SDL_SCANCODE_INSERT, insert},
    {SDL_SCANCODE_HOME, home},
    {SDL_SCANCODE_PAGEUP, page_up},
    {SDL_SCANCODE_DELETE, del},
    {SDL_SCANCODE_END, end},
    {SDL_SCANCODE_PAGEDOWN, page_down},
    {SDL_SCANCODE_UP, up},
    {SDL_SCANCODE_LEFT, left},
    {SDL_SCANCODE_DOWN, down},
    {SDL_SCANCODE_RIGHT, right},
    {SDL_SCANCODE_KP_ENTER, keypad_enter},
};
constexpr std::pair<SDL_Scancode, char> punctuation_keys[]{
    {SDL_SCANCODE_MINUS, '-'},
    {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['},
    {SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_SEMICOLON, ';'},
    {SDL_SCANCODE_APOSTROPHE, '\''},
    {SDL_SCANCODE_GRAVE, '`'},
    {SDL_SCANCODE_BACKSLASH, '\\'},
    {SDL_SCANCODE_COMMA, ','},
    {SDL_SCANCODE_PERIOD, '.'},
    {SDL_SCANCODE_SLASH, '/'},
    {SDL_SCANCODE_SPACE, ' '},
    // The key left of Enter on ISO keyboards sits where Backslash is.
    {SDL_SCANCODE_NONUSHASH, '\\'},
};
// Keypad digits with Num Lock off stand for these keys.
constexpr std::tuple<SDL_Scancode, NamedKey, char> keypad_digits[]{
    {SDL_SCANCODE_KP_7, home, '7'},      {SDL_SCANCODE_KP_8, up, '8'},
    {SDL_SCANCODE_KP_9, page_up, '9'},   {SDL_SCANCODE_KP_4, left, '4'},
    {SDL_SCANCODE_KP_5, keypad_5, '5'},  {SDL_SCANCODE_KP_6, right, '6'},
    {SDL_SCANCODE_KP_1, end, '1'},       {SDL_SCANCODE_KP_2, down, '2'},
    {SDL_SCANCODE_KP_3, page_down, '3'}, {SDL_SCANCODE_KP_0, insert, '0'},
    {SDL_SCANCODE_KP_PERIOD, del, '.'},
};

constexpr std::array other_keys{
    row(SDL_SCANCODE_NONUSBACKSLASH, keys::key_102),
    row(SDL_SCANCODE_KP_DIVIDE, keys::keypad_divide),
    row(SDL_SCANCODE_KP_MULTIPLY, keys::keypad_multiply),
    row(SDL_SCANCODE_KP_MINUS, keys::keypad_minus),
    row(SDL_SCANCODE_KP_PLUS, keys::keypad_plus),
    row(SDL_SCANCODE_APPLICATION, keys::menu),
    row(SDL_SCANCODE_PAUSE, keys::pause),
    row(SDL_SCANCODE_SCROLLLOCK, keys::scroll_lock),
    row(SDL_SCANCODE_PRINTSCREEN, keys::print_screen),
    row(SDL_SCANCODE_SYSREQ, keys::sys_req),
    row(SDL_SCANCODE_LCTRL, keys::ctrl),
    row(SDL_SCANCODE_RCTRL, keys::ctrl),
    row(SDL_SCANCODE_LSHIFT, keys::left_shift),
    row(SDL_SCANCODE_RSHIFT, keys::right_shift),
    row(SDL_SCANCODE_LALT, keys::alt),
    row(SDL_SCANCODE_RALT, keys::alt),
    row(SDL_SCANCODE_MODE, keys::alt),
    row(SDL_SCANCODE_CAPSLOCK, keys::caps_lock),
    row(SDL_SCANCODE_NUMLOCKCLEAR, keys::num_lock),
    row(SDL_SCANCODE_LGUI, keys::left_windows),
    row(SDL_SCANCODE_RGUI, keys::right_windows),
};

constexpr std::string_view top_row_digits = "1234567890";
constexpr int letter_count = 26;
constexpr int function_key_count = 12;

constexpr auto build_key_table() {
  std::array<PcKey, std::size(named_keys) + top_row_digits.size() + letter_count +
                        std::size(punctuation_keys) + function_key_count +
                        std::size(keypad_digits) + other_keys.size()>
      table{};
  std::size_t at = 0;
  for (const auto& [scancode, key] : named_keys) table[at++] = row(scancode, keys::command(key));
  // SDL numbers the top row, the letters and F1..F12 in order.
  for (std::size_t i = 0; i < top_row_digits.size(); ++i) {
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + static_cast<int>(i));
    table[at++] = row(scancode, keys::character(top_row_digits[i]));
  }
  for (int i = 0; i < letter_count; ++i) {
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i);
    table[at++] = row(scancode, keys::character(static_cast<char>('a' + i)));
  }
  for (const auto& [scancode, us_character] : punctuation_keys) {
    table[at++] = row(scancode, keys::character(us_character));
  }
  for (int i = 0; i < function_key_count; ++i) {
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i);
    table[at++] = row(scancode, keys::command(static_cast<NamedKey>(static_cast<int>(f1) + i)));
  }
  for (const auto& [scancode, key, digit] : keypad_digits) {
    table[at++] = row(scancode, keys::keypad_digit(key, digit));
  }
  for (const PcKey& key : other_keys) table[at++] = key;
  return table;
}
constexpr auto key_table = build_key_table();

constexpr auto build_row_index() {
  std::array<std::int16_t, SDL_NUM_SCANCODES> index{};
  index.fill(-1);
  for (std::size_t row = 0; row < key_table.size(); ++row) {
    index[static_cast<std::size_t>(key_table[row].sdl_scancode)] = static_cast<std::int16_t>(row);
  }
  return index;
}
constexpr auto row_index = build_row_index();

}  // namespace

KeyModifiers key_modifiers(std::uint16_t sdl_modifiers, bool right_alt_is_alt) {
  const auto has = [sdl_modifiers](unsigned mask) { return (sdl_modifiers & mask) != 0; };
  return {
      .shift = has(KMOD_SHIFT),
      .ctrl = has(KMOD_CTRL),
      .alt = has(KMOD_LALT) || (right_alt_is_alt && has(KMOD_RALT)),
      .caps_lock = has(KMOD_CAPS),
      .num_lock = has(KMOD_NUM),
  };
}

std::span<const PcKey> pc_key_table() { return key_table; }

const PcKey* find_pc_key(SDL_Scancode scancode) {
  const auto slot = static_cast<std::size_t>(scancode);
  if (slot >= row_index.size() || row_index[slot] < 0) return nullptr;
  return &key_table[static_cast<std::size_t>(row_index[slot])];
}

std::optional<KeyPress> table_key(const PcKey& key, SDL_Keycode keycode, KeyModifiers modifiers) {
  std::optional<char> letter;
  if (keycode >= SDLK_a && keycode <= SDLK_z) letter = static_cast<char>('a' + (keycode - SDLK_a));
  return console::table_key(key, letter, modifiers);
}

void KeyTranslator::key_down(SDL_Scancode scancode, SDL_Keycode keycode,
                             std::uint16_t sdl_modifiers) {
  settle_held_key();
  const PcKey* key = find_pc_key(scancode);
  if (key == nullptr) return;

  const KeyModifiers modifiers = key_modifiers(sdl_modifiers, /*right_alt_is_alt=*/false);
  if (!modifiers.ctrl && !modifiers.alt && console::takes_layout_text(key->kind, modifiers)) {
    held_ = HeldKey{key, keycode, sdl_modifiers, /*awaiting_text=*/true};
    return;
  }
  push(table_key(*key, keycode, key_modifiers(sdl_modifiers, /*right_alt_is_alt=*/true)));
  held_ = HeldKey{key, keycode, sdl_modifiers, /*awaiting_text=*/false};
}

void KeyTranslator::text_input(std::string_view utf8) {
  const std::optional<HeldKey> held = held_;
  held_.reset();
  if (held && !held->awaiting_text) return;  // the key was reported by the table

  std::optional<KeyPress> table_result;
  if (held)
    table_result = table_key(*held->key, held->keycode, key_modifiers(held->sdl_modifiers, false));
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
  while (!bytes.empty()) {
    const console::Utf8Start start = console::utf8_start(bytes);
    bytes = bytes.subspan(std::max<std::size_t>(start.valid_length, 1));
    if (!start.complete()) continue;  // malformed: skipped
    const auto code = console::code_page_437(start.character);
    if (code && table_result) {
      push(KeyPress{*code, table_result->scan});
    } else if (code) {
      push(KeyPress{*code, 0});  // typed through an input method: no key is known
    } else {
      // A character code page 437 lacks: the key's own code, if there is one.
      push(table_result.value_or(console::unmapped_character));
    }
  }
}

void KeyTranslator::events_done() { settle_held_key(); }

void KeyTranslator::settle_held_key() {
  if (held_ && held_->awaiting_text) {
    // No text came (a dead key, or text input is off): the right Alt is Alt.
    push(table_key(*held_->key, held_->keycode, key_modifiers(held_->sdl_modifiers, true)));
  }
  held_.reset();
}

void KeyTranslator::push(std::optional<KeyPress> key) {
  if (key) buffer_->push(*key);
}

}  // namespace arcdemo::platform
