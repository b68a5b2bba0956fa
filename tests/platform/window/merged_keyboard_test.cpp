// The same characters and the same named keys from the window and from the
// terminal give the same key, as far as a terminal can tell one: the window
// also knows the scan code of a character key and the cursor block's E0.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/terminal_keys.h"
#include "platform/presentation/key_buffer.h"
#include "platform/window/sdl_keys.h"
#include "tests/support/key_printing.h"

namespace arcdemo::platform {
namespace {

using console::KeyPress;
using tests::visible;

struct WindowPress {
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  std::uint16_t modifiers;
};

struct SameKeyCase {
  std::string_view name;
  std::optional<WindowPress> press;  // none: the text alone
  std::string_view window_text;      // "" for a key that gives no text
  std::string_view terminal_bytes;
};

std::vector<KeyPress> from_window(const SameKeyCase& c) {
  KeyBuffer buffer;
  KeyTranslator translator(buffer);
  if (c.press) translator.key_down(c.press->scancode, c.press->keycode, c.press->modifiers);
  if (!c.window_text.empty()) translator.text_input(c.window_text);
  translator.events_done();
  std::vector<KeyPress> keys;
  while (!buffer.empty()) keys.push_back(as_terminal_key(buffer.pop()));
  return keys;
}

std::vector<KeyPress> from_terminal(const KeyDecoder& decoder, std::string_view bytes) {
  std::vector<KeyPress> keys;
  std::vector<std::uint8_t> rest(bytes.begin(), bytes.end());
  std::span<const std::uint8_t> input(rest);
  while (!input.empty()) {
    const DecodedKey decoded = decoder.decode(input);
    keys.push_back(decoded.key);
    input = input.subspan(decoded.length);
  }
  return keys;
}

constexpr std::uint16_t shift = KMOD_LSHIFT;
constexpr std::uint16_t ctrl = KMOD_LCTRL;
constexpr std::uint16_t alt = KMOD_LALT;

constexpr WindowPress key(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mods = 0) {
  return {scancode, keycode, mods};
}

// clang-format off
const SameKeyCase cases[] = {
    // Characters typed with their key.
    {"e acute on its key",   key(SDL_SCANCODE_2, SDLK_2), "\xC3\xA9", "\xC3\xA9"},
    {"beta on its key",      key(SDL_SCANCODE_B, SDLK_b), "\xCE\xB2", "\xCE\xB2"},
    {"Ctrl+a",               key(SDL_SCANCODE_A, SDLK_a, ctrl), "", "\x01"},
    {"Ctrl+C",               key(SDL_SCANCODE_C, SDLK_c, ctrl), "", "\x03"},
    {"Ctrl+2",               key(SDL_SCANCODE_2, SDLK_2, ctrl), "", std::string_view("\0", 1)},
    {"Alt+a",                key(SDL_SCANCODE_A, SDLK_a, alt), "", "\x1b" "a"},
    {"Alt+1",                key(SDL_SCANCODE_1, SDLK_1, alt), "", "\x1b" "1"},
    {"Alt+slash",            key(SDL_SCANCODE_SLASH, SDLK_SLASH, alt), "", "\x1b/"},
    {"Alt+Enter",            key(SDL_SCANCODE_RETURN, SDLK_RETURN, alt), "", "\x1b\r"},
    // Named keys.
    {"Esc",                  key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), "", "\x1b"},
    {"Enter",                key(SDL_SCANCODE_RETURN, SDLK_RETURN), "", "\r"},
    {"Backspace",            key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), "", "\x7f"},
    {"Tab",                  key(SDL_SCANCODE_TAB, SDLK_TAB), "", "\t"},
    {"Shift+Tab",            key(SDL_SCANCODE_TAB, SDLK_TAB, shift), "", "\x1b[Z"},
    {"F1",                   key(SDL_SCANCODE_F1, SDLK_F1), "", "\x1bOP"},
    {"Shift+F1",             key(SDL_SCANCODE_F1, SDLK_F1, shift), "", "\x1b[1;2P"},
    {"Ctrl+F5",              key(SDL_SCANCODE_F5, SDLK_F5, ctrl), "", "\x1b[15;5~"},
    {"Alt+F12",              key(SDL_SCANCODE_F12, SDLK_F12, alt), "", "\x1b[24;3~"},
    {"F11",                  key(SDL_SCANCODE_F11, SDLK_F11), "", "\x1b[23~"},
    {"Home",                 key(SDL_SCANCODE_HOME, SDLK_HOME), "", "\x1b[H"},
    {"Ctrl+Up",              key(SDL_SCANCODE_UP, SDLK_UP, ctrl), "", "\x1b[1;5A"},
    {"Alt+Left",             key(SDL_SCANCODE_LEFT, SDLK_LEFT, alt), "", "\x1b[1;3D"},
    {"Shift+Page Down",      key(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, shift), "", "\x1b[6;2~"},
    {"Insert",               key(SDL_SCANCODE_INSERT, SDLK_INSERT), "", "\x1b[2~"},
    {"Ctrl+Delete",          key(SDL_SCANCODE_DELETE, SDLK_DELETE, ctrl), "", "\x1b[3;5~"},
    {"keypad Enter",         key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), "", "\x1bOM"},
    {"keypad 5",             key(SDL_SCANCODE_KP_5, SDLK_KP_5), "", "\x1b[E"},
};
// clang-format on

TEST(BothKeyboards, GiveTheSameKeyForTheSameCharacterOrNamedKey) {
  const KeyDecoder decoder{common_sequence_table()};
  // Characters typed without a key of their own, as an input method gives
  // them: code page 437, its look-alikes, characters it lacks, two at once.
  for (const std::string_view text :
       {"a", "\xC3\xA9", "\xC3\x9F", "\xCE\xB2", "\xC2\xB5", "\xCE\xBC", "\xE2\x84\xA6", "\xCE\xA9",
        "\xE2\x96\x91", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "'a"}) {
    EXPECT_EQ(from_window({"", std::nullopt, text, text}), from_terminal(decoder, text))
        << visible(text);
  }
  for (const SameKeyCase& c : cases) {
    EXPECT_EQ(from_window(c), from_terminal(decoder, c.terminal_bytes)) << c.name;
  }
}

}  // namespace
}  // namespace arcdemo::platform
