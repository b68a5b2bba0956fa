/*
 * Finds the PC keyboard place of each pressed key and decides whether that place or the layout's
 * text gives the character. key_down() either pushes the place's key at once or holds it until
 * text_input() brings the text, which is converted to code page 437 and paired with the held key's
 * scan code. The single held key is the state these calls share, and a further key_down() or
 * events_done() settles it. The calls must therefore come in SDL's order: a press, its text, and
 * events_done() when the batch ends.
 */
#include "platform/window/sdl_keys.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace arcdemo::platform {
namespace {

using console::KeyModifiers;
using console::KeyPress;
using console::NamedKey;
using console::PcKeyPlace;
using Row = console::HostKeyRow<SDL_Scancode>;
using enum NamedKey;
using namespace console::places;

// clang-format off
constexpr Row rows[]{
    // The keys whose codes have a name.
    {SDL_SCANCODE_ESCAPE, command(escape)},
    {SDL_SCANCODE_BACKSPACE, command(backspace)},
    {SDL_SCANCODE_TAB, command(tab)},
    {SDL_SCANCODE_RETURN, command(enter)},
    {SDL_SCANCODE_INSERT, command(insert)},
    {SDL_SCANCODE_HOME, command(home)},
    {SDL_SCANCODE_PAGEUP, command(page_up)},
    {SDL_SCANCODE_DELETE, command(del)},
    {SDL_SCANCODE_END, command(end)},
    {SDL_SCANCODE_PAGEDOWN, command(page_down)},
    {SDL_SCANCODE_UP, command(up)},
    {SDL_SCANCODE_LEFT, command(left)},
    {SDL_SCANCODE_DOWN, command(down)},
    {SDL_SCANCODE_RIGHT, command(right)},
    {SDL_SCANCODE_KP_ENTER, command(keypad_enter)},
    {SDL_SCANCODE_F1, command(f1)},
    {SDL_SCANCODE_F2, command(f2)},
    {SDL_SCANCODE_F3, command(f3)},
    {SDL_SCANCODE_F4, command(f4)},
    {SDL_SCANCODE_F5, command(f5)},
    {SDL_SCANCODE_F6, command(f6)},
    {SDL_SCANCODE_F7, command(f7)},
    {SDL_SCANCODE_F8, command(f8)},
    {SDL_SCANCODE_F9, command(f9)},
    {SDL_SCANCODE_F10, command(f10)},
    {SDL_SCANCODE_F11, command(f11)},
    {SDL_SCANCODE_F12, command(f12)},
    // The keys of the main block, by the character they type on the US layout.
    {SDL_SCANCODE_1, character('1')},
    {SDL_SCANCODE_2, character('2')},
    {SDL_SCANCODE_3, character('3')},
    {SDL_SCANCODE_4, character('4')},
    {SDL_SCANCODE_5, character('5')},
    {SDL_SCANCODE_6, character('6')},
    {SDL_SCANCODE_7, character('7')},
    {SDL_SCANCODE_8, character('8')},
    {SDL_SCANCODE_9, character('9')},
    {SDL_SCANCODE_0, character('0')},
    {SDL_SCANCODE_A, character('a')},
    {SDL_SCANCODE_B, character('b')},
    {SDL_SCANCODE_C, character('c')},
    {SDL_SCANCODE_D, character('d')},
    {SDL_SCANCODE_E, character('e')},
    {SDL_SCANCODE_F, character('f')},
    {SDL_SCANCODE_G, character('g')},
    {SDL_SCANCODE_H, character('h')},
    {SDL_SCANCODE_I, character('i')},
    {SDL_SCANCODE_J, character('j')},
    {SDL_SCANCODE_K, character('k')},
    {SDL_SCANCODE_L, character('l')},
    {SDL_SCANCODE_M, character('m')},
    {SDL_SCANCODE_N, character('n')},
    {SDL_SCANCODE_O, character('o')},
    {SDL_SCANCODE_P, character('p')},
    {SDL_SCANCODE_Q, character('q')},
    {SDL_SCANCODE_R, character('r')},
    {SDL_SCANCODE_S, character('s')},
    {SDL_SCANCODE_T, character('t')},
    {SDL_SCANCODE_U, character('u')},
    {SDL_SCANCODE_V, character('v')},
    {SDL_SCANCODE_W, character('w')},
    {SDL_SCANCODE_X, character('x')},
    {SDL_SCANCODE_Y, character('y')},
    {SDL_SCANCODE_Z, character('z')},
    {SDL_SCANCODE_MINUS, character('-')},
    {SDL_SCANCODE_EQUALS, character('=')},
    {SDL_SCANCODE_LEFTBRACKET, character('[')},
    {SDL_SCANCODE_RIGHTBRACKET, character(']')},
    {SDL_SCANCODE_SEMICOLON, character(';')},
    {SDL_SCANCODE_APOSTROPHE, character('\'')},
    {SDL_SCANCODE_GRAVE, character('`')},
    {SDL_SCANCODE_BACKSLASH, character('\\')},
    {SDL_SCANCODE_COMMA, character(',')},
    {SDL_SCANCODE_PERIOD, character('.')},
    {SDL_SCANCODE_SLASH, character('/')},
    {SDL_SCANCODE_SPACE, character(' ')},
    // The key left of Enter on ISO keyboards sits where Backslash is.
    {SDL_SCANCODE_NONUSHASH, character('\\')},
    // Keypad digits with Num Lock off stand for these keys.
    {SDL_SCANCODE_KP_7, keypad_digit(home, '7')},
    {SDL_SCANCODE_KP_8, keypad_digit(up, '8')},
    {SDL_SCANCODE_KP_9, keypad_digit(page_up, '9')},
    {SDL_SCANCODE_KP_4, keypad_digit(left, '4')},
    {SDL_SCANCODE_KP_5, keypad_digit(keypad_5, '5')},
    {SDL_SCANCODE_KP_6, keypad_digit(right, '6')},
    {SDL_SCANCODE_KP_1, keypad_digit(end, '1')},
    {SDL_SCANCODE_KP_2, keypad_digit(down, '2')},
    {SDL_SCANCODE_KP_3, keypad_digit(page_down, '3')},
    {SDL_SCANCODE_KP_0, keypad_digit(insert, '0')},
    {SDL_SCANCODE_KP_PERIOD, keypad_digit(del, '.')},
    // The rest, and the keys that give nothing by themselves.
    {SDL_SCANCODE_NONUSBACKSLASH, console::places::key_102},
    {SDL_SCANCODE_KP_DIVIDE, keypad_divide},
    {SDL_SCANCODE_KP_MULTIPLY, keypad_multiply},
    {SDL_SCANCODE_KP_MINUS, keypad_minus},
    {SDL_SCANCODE_KP_PLUS, keypad_plus},
    {SDL_SCANCODE_APPLICATION, menu},
    {SDL_SCANCODE_PAUSE, pause},
    {SDL_SCANCODE_SCROLLLOCK, scroll_lock},
    {SDL_SCANCODE_PRINTSCREEN, print_screen},
    {SDL_SCANCODE_SYSREQ, sys_req},
    {SDL_SCANCODE_LCTRL, ctrl},
    {SDL_SCANCODE_RCTRL, ctrl},
    {SDL_SCANCODE_LSHIFT, left_shift},
    {SDL_SCANCODE_RSHIFT, right_shift},
    {SDL_SCANCODE_LALT, alt},
    {SDL_SCANCODE_RALT, alt},
    {SDL_SCANCODE_MODE, alt},
    {SDL_SCANCODE_CAPSLOCK, caps_lock},
    {SDL_SCANCODE_NUMLOCKCLEAR, num_lock},
    {SDL_SCANCODE_LGUI, left_windows},
    {SDL_SCANCODE_RGUI, right_windows},
};
// clang-format on

constexpr auto build_row_index() {
  // One slot per SDL scancode, holding the number of its row in `rows`. Unlisted codes hold -1,
  // because 0 is a real row, that of Escape.
  std::array<std::int16_t, SDL_NUM_SCANCODES> index{};
  index.fill(-1);
  for (std::size_t at = 0; at < std::size(rows); ++at) {
    // Should a scancode be listed twice, the later row wins.
    index[static_cast<std::size_t>(rows[at].code)] = static_cast<std::int16_t>(at);
  }
  return index;
}
// Built at compile time, so a lookup is one array read and a row whose code lies outside the array
// does not compile.
constexpr auto row_index = build_row_index();

}  // namespace

KeyModifiers key_modifiers(std::uint16_t sdl_modifiers, bool right_alt_is_alt) {
  const auto has = [sdl_modifiers](unsigned mask) { return (sdl_modifiers & mask) != 0; };
  // SDL's Shift and Ctrl masks cover both the left and the right key. Alt is split by side: the
  // right one alone gives alt = false unless right_alt_is_alt is set.
  return {
      .shift = has(KMOD_SHIFT),
      .ctrl = has(KMOD_CTRL),
      .alt = has(KMOD_LALT) || (right_alt_is_alt && has(KMOD_RALT)),
      .caps_lock = has(KMOD_CAPS),
      .num_lock = has(KMOD_NUM),
  };
}

std::span<const Row> window_key_rows() { return rows; }

const PcKeyPlace* window_key_place(SDL_Scancode scancode) {
  // A negative scancode becomes a very large unsigned number, so the one size check below rejects
  // it as well.
  const auto slot = static_cast<std::size_t>(scancode);
  if (slot >= row_index.size() || row_index[slot] < 0) return nullptr;
  // Points into the static table, so a held key can keep the pointer for as long as it likes.
  return &rows[static_cast<std::size_t>(row_index[slot])].place;
}

std::optional<KeyPress> press_at(const PcKeyPlace& place, SDL_Keycode keycode,
                                 KeyModifiers modifiers) {
  std::optional<char> letter;
  // The keycode follows the user's layout, unlike the scancode: on a French keyboard the key at
  // the US Q place reports SDLK_a, and the letter is 'a'. Any other keycode leaves the letter
  // empty.
  if (keycode >= SDLK_a && keycode <= SDLK_z) letter = static_cast<char>('a' + (keycode - SDLK_a));
  return console::press_at(place, letter, modifiers);
}

void KeyTranslator::key_down(SDL_Scancode scancode, SDL_Keycode keycode,
                             std::uint16_t sdl_modifiers) {
  // An earlier press still without text is reported first, which keeps the keys in the order they
  // were typed.
  settle_held_key();
  const PcKeyPlace* place = window_key_place(scancode);
  // Nothing is held after an unlisted key, so text that follows it is pushed with scan code 0.
  if (place == nullptr) return;

  // The right Alt is left out here, so that an AltGr combination can still wait for its text: on a
  // German layout, right Alt with Q is held and its '@' arrives through text_input().
  const KeyModifiers modifiers = key_modifiers(sdl_modifiers, /*right_alt_is_alt=*/false);
  if (!modifiers.ctrl && !modifiers.alt && console::takes_layout_text(place->kind, modifiers)) {
    held_ = HeldKey{place, keycode, sdl_modifiers, /*awaiting_text=*/true};
    return;
  }
  // The place decides now, with the right Alt counted as Alt. The key is still held afterwards, as
  // a mark that makes text_input() drop its text; without it one press could enter the buffer
  // twice.
  push(press_at(*place, keycode, key_modifiers(sdl_modifiers, /*right_alt_is_alt=*/true)));
  held_ = HeldKey{place, keycode, sdl_modifiers, /*awaiting_text=*/false};
}

void KeyTranslator::text_input(std::string_view utf8) {
  // Taken out before use, so a press is matched with one text event at most. A second text event
  // without a new press counts as text with no key.
  const std::optional<HeldKey> held = held_;
  held_.reset();
  if (held && !held->awaiting_text) return;  // the key was reported by its place

  // Supplies the scan code for the characters below, and stands in for one that has no code page
  // 437 byte. The right Alt is not Alt here, since text did arrive.
  std::optional<KeyPress> place_result;
  if (held)
    place_result = press_at(*held->place, held->keycode, key_modifiers(held->sdl_modifiers, false));
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
  while (!bytes.empty()) {
    const console::Utf8Start start = console::utf8_start(bytes);
    // Moves on by at least one byte, even where no valid byte was found; otherwise malformed text
    // would keep the loop from ending.
    bytes = bytes.subspan(std::max<std::size_t>(start.valid_length, 1));
    if (!start.complete()) continue;  // malformed: skipped
    const auto code = console::code_page_437(start.character);
    // The text gives the character and the place the scan code: 'é' arrives as bytes C3 A9 and is
    // pushed as 82 hex with the held key's scan code. Each character of a longer text gets that
    // same scan code.
    if (code && place_result) {
      push(KeyPress{*code, place_result->scan});
    } else if (code) {
      push(KeyPress{*code, 0});  // typed through an input method: no key is known
    } else {
      // A character code page 437 lacks: the key's own code, if there is one.
      push(place_result.value_or(console::unmapped_character));
    }
  }
}

// Needed after each batch of events: without it, a key whose text never comes would stay
// unreported until the next press.
void KeyTranslator::events_done() { settle_held_key(); }

void KeyTranslator::settle_held_key() {
  if (held_ && held_->awaiting_text) {
    // No text came (a dead key, or text input is off): the right Alt is Alt.
    push(press_at(*held_->place, held_->keycode, key_modifiers(held_->sdl_modifiers, true)));
  }
  // Also clears the mark of a key already reported, so that it cannot swallow text of a later
  // batch. A second call in a row does nothing.
  held_.reset();
}

// A place may give no key under the current modifiers; the buffer then stays as it is.
void KeyTranslator::push(std::optional<KeyPress> key) {
  if (key) buffer_->push(*key);
}

}  // namespace arcdemo::platform
