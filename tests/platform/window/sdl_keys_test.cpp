#include "platform/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace arcdemo::console {
void PrintTo(const KeyPress& key, std::ostream* out) {
  *out << std::hex << "{" << int{key.character} << ", " << int{key.scan} << "}" << std::dec;
}
}  // namespace arcdemo::console

namespace arcdemo::platform {
namespace {

using console::KeyPress;

template <typename Case>
std::string case_name(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char c : info.param.name) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

constexpr std::uint16_t none = KMOD_NONE;
constexpr std::uint16_t shift = KMOD_LSHIFT;
constexpr std::uint16_t ctrl = KMOD_LCTRL;
constexpr std::uint16_t alt = KMOD_LALT;
constexpr std::uint16_t right_alt = KMOD_RALT;
constexpr std::uint16_t caps = KMOD_CAPS;
constexpr std::uint16_t num = KMOD_NUM;
constexpr std::uint16_t caps_shift = KMOD_CAPS | KMOD_LSHIFT;
constexpr std::uint16_t num_shift = KMOD_NUM | KMOD_LSHIFT;

std::optional<KeyPress> press(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mods) {
  const PcKey* key = find_pc_key(scancode);
  if (key == nullptr) return std::nullopt;
  return table_key(*key, keycode, key_modifiers(mods, true));
}

struct TableCase {
  std::string name;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  std::uint16_t modifiers;
  std::optional<KeyPress> expected;
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

class KeyTable : public testing::TestWithParam<TableCase> {};

TEST_P(KeyTable, GivesTheKeyboardServiceCodes) {
  const TableCase& c = GetParam();
  const auto result = press(c.scancode, c.keycode, c.modifiers);
  ASSERT_EQ(result.has_value(), c.expected.has_value());
  if (result) {
    EXPECT_EQ(result->character, c.expected->character);
    EXPECT_EQ(result->scan, c.expected->scan);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    testing::ValuesIn(std::vector<TableCase>{
        {"a", SDL_SCANCODE_A, SDLK_a, none, KeyPress{0x61, 0x1E}},
        {"Shift+a", SDL_SCANCODE_A, SDLK_a, shift, KeyPress{0x41, 0x1E}},
        {"CapsLock a", SDL_SCANCODE_A, SDLK_a, caps, KeyPress{0x41, 0x1E}},
        {"CapsLock Shift+a", SDL_SCANCODE_A, SDLK_a, caps_shift, KeyPress{0x61, 0x1E}},
        {"CapsLock 1", SDL_SCANCODE_1, SDLK_1, caps, KeyPress{0x31, 0x02}},
        {"Ctrl+a", SDL_SCANCODE_A, SDLK_a, ctrl, KeyPress{0x01, 0x1E}},
        {"Ctrl+z", SDL_SCANCODE_Z, SDLK_z, ctrl, KeyPress{0x1A, 0x2C}},
        {"Ctrl+C", SDL_SCANCODE_C, SDLK_c, ctrl, KeyPress{0x03, 0x2E}},
        // AZERTY: the key in the Q place types "a"; Ctrl+A follows the layout.
        {"AZERTY Ctrl+a", SDL_SCANCODE_Q, SDLK_a, ctrl, KeyPress{0x01, 0x10}},
        {"Alt+a", SDL_SCANCODE_A, SDLK_a, alt, KeyPress{0x00, 0x1E}},
        {"Alt+m", SDL_SCANCODE_M, SDLK_m, alt, KeyPress{0x00, 0x32}},
        {"Alt+q", SDL_SCANCODE_Q, SDLK_q, alt, KeyPress{0x00, 0x10}},
        {"Alt+1", SDL_SCANCODE_1, SDLK_1, alt, KeyPress{0x00, 0x78}},
        {"Alt+0", SDL_SCANCODE_0, SDLK_0, alt, KeyPress{0x00, 0x81}},
        {"Alt+equals", SDL_SCANCODE_EQUALS, SDLK_EQUALS, alt, KeyPress{0x00, 0x83}},
        {"Shift+2", SDL_SCANCODE_2, SDLK_2, shift, KeyPress{0x40, 0x03}},
        {"Ctrl+2", SDL_SCANCODE_2, SDLK_2, ctrl, KeyPress{0x00, 0x03}},
        {"Ctrl+6", SDL_SCANCODE_6, SDLK_6, ctrl, KeyPress{0x1E, 0x07}},
        {"Ctrl+minus", SDL_SCANCODE_MINUS, SDLK_MINUS, ctrl, KeyPress{0x1F, 0x0C}},
        {"Ctrl+bracket", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, ctrl, KeyPress{0x1B, 0x1A}},
        // No code of its own: character 0 and the key's scan code.
        {"Ctrl+1", SDL_SCANCODE_1, SDLK_1, ctrl, KeyPress{0x00, 0x02}},
        {"Menu", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, none, KeyPress{0x00, 0x5D}},
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, none, KeyPress{0x0D, 0x1C}},
        {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, ctrl, KeyPress{0x0A, 0x1C}},
        {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, alt, KeyPress{0x00, 0x1C}},
        {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, none, KeyPress{0x1B, 0x01}},
        {"Alt+Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, alt, KeyPress{0x00, 0x01}},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, none, KeyPress{0x08, 0x0E}},
        {"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, ctrl, KeyPress{0x7F, 0x0E}},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, none, KeyPress{0x09, 0x0F}},
        {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, shift, KeyPress{0x00, 0x0F}},
        {"Ctrl+Tab", SDL_SCANCODE_TAB, SDLK_TAB, ctrl, KeyPress{0x00, 0x94}},
        {"Alt+Tab", SDL_SCANCODE_TAB, SDLK_TAB, alt, KeyPress{0x00, 0xA5}},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, none, KeyPress{0x00, 0x3B}},
        {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, shift, KeyPress{0x00, 0x54}},
        {"Ctrl+F1", SDL_SCANCODE_F1, SDLK_F1, ctrl, KeyPress{0x00, 0x5E}},
        {"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, alt, KeyPress{0x00, 0x68}},
        {"F10", SDL_SCANCODE_F10, SDLK_F10, none, KeyPress{0x00, 0x44}},
        {"Alt+F10", SDL_SCANCODE_F10, SDLK_F10, alt, KeyPress{0x00, 0x71}},
        {"F11", SDL_SCANCODE_F11, SDLK_F11, none, KeyPress{0x00, 0x85}},
        {"Shift+F11", SDL_SCANCODE_F11, SDLK_F11, shift, KeyPress{0x00, 0x87}},
        {"Ctrl+F12", SDL_SCANCODE_F12, SDLK_F12, ctrl, KeyPress{0x00, 0x8A}},
        {"Alt+F12", SDL_SCANCODE_F12, SDLK_F12, alt, KeyPress{0x00, 0x8C}},
        // The cursor block reports character E0.
        {"Home", SDL_SCANCODE_HOME, SDLK_HOME, none, KeyPress{0xE0, 0x47}},
        {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, ctrl, KeyPress{0xE0, 0x73}},
        {"Alt+Down", SDL_SCANCODE_DOWN, SDLK_DOWN, alt, KeyPress{0x00, 0xA0}},
        {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, none, KeyPress{0xE0, 0x53}},
        {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, ctrl, KeyPress{0xE0, 0x84}},
        // The keypad follows Num Lock, and Shift swaps it.
        {"Keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, none, KeyPress{0x00, 0x47}},
        {"NumLock keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, num, KeyPress{0x37, 0x47}},
        {"NumLock Shift+keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, num_shift, KeyPress{0x00, 0x47}},
        {"Keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, none, KeyPress{0x00, 0x4C}},
        {"Ctrl+keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, ctrl, KeyPress{0x00, 0x8F}},
        {"Keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, none, KeyPress{0x0D, 0xE0}},
        {"Keypad slash", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, none, KeyPress{0x2F, 0xE0}},
        // Ctrl+Break is the zero word.
        {"Ctrl+Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, ctrl, KeyPress{0x00, 0x00}},
        {"Ctrl+ScrollLock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, ctrl, KeyPress{0x00, 0x00}},
        // Nothing at all.
        {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, none, std::nullopt},
        {"PrintScreen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, none, std::nullopt},
        {"Left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, shift, std::nullopt},
        {"Right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, std::nullopt},
        {"Left Alt", SDL_SCANCODE_LALT, SDLK_LALT, alt, std::nullopt},
        {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, caps, std::nullopt},
        {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, num, std::nullopt},
        {"Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, none, std::nullopt},
        {"Windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI, std::nullopt},
        {"Not on a PC keyboard", SDL_SCANCODE_F20, SDLK_F20, none, std::nullopt}}),
    case_name<TableCase>);

TEST(KeyTableRows, EachScancodeHasOneRowAndEveryCodeKeepsItsKeysScanCode) {
  std::set<int> seen;
  for (const PcKey& key : pc_key_table()) {
    EXPECT_TRUE(seen.insert(key.sdl_scancode).second) << "scancode " << key.sdl_scancode;
    EXPECT_EQ(find_pc_key(key.sdl_scancode), &key);
    // The plain code carries the key's own scan code (or E0 on the keypad).
    if (key.codes.plain != no_code) {
      const int scan = key.codes.plain >> 8;
      EXPECT_TRUE(scan == key.codes.scan || scan == 0xE0) << "scancode " << key.sdl_scancode;
    }
  }
}

// Events as SDL delivers them, in one batch: the test ends it after the last.
struct Event {
  enum class Kind { key, text } kind;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode keycode = SDLK_UNKNOWN;
  std::uint16_t modifiers = 0;
  std::string text;
};

Event key(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers = 0) {
  return {Event::Kind::key, scancode, keycode, modifiers, {}};
}
Event text(std::string utf8) {
  return {Event::Kind::text, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0, std::move(utf8)};
}

struct SequenceCase {
  std::string name;
  std::vector<Event> events;
  std::vector<KeyPress> expected;
};

void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

class KeyEvents : public testing::TestWithParam<SequenceCase> {};

TEST_P(KeyEvents, BecomeBufferedKeys) {
  KeyBuffer buffer;
  KeyTranslator translator(buffer);
  for (const Event& event : GetParam().events) {
    switch (event.kind) {
      case Event::Kind::key:
        translator.key_down(event.scancode, event.keycode, event.modifiers);
        break;
      case Event::Kind::text:
        translator.text_input(event.text);
        break;
    }
  }
  translator.events_done();
  std::vector<KeyPress> keys;
  while (!buffer.empty()) keys.push_back(buffer.pop());
  EXPECT_EQ(keys, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyEvents,
    testing::ValuesIn(std::vector<SequenceCase>{
        {"a letter and its text give one key",
         {key(SDL_SCANCODE_A, SDLK_a), text("a")},
         {{0x61, 0x1E}}},
        // German layout: the Y place types "z".
        {"the layout's character wins", {key(SDL_SCANCODE_Y, SDLK_z), text("z")}, {{0x7A, 0x15}}},
        {"a character beyond ASCII in code page 437",
         {key(SDL_SCANCODE_2, SDLK_2), text("\xC3\xA9")},
         {{0x82, 0x03}}},
        {"AltGr gives the layout's character",
         {key(SDL_SCANCODE_Q, SDLK_q, right_alt), text("@")},
         {{0x40, 0x10}}},
        {"right Alt without text is Alt", {key(SDL_SCANCODE_Q, SDLK_q, right_alt)}, {{0x00, 0x10}}},
        {"left Alt ignores the text that may follow",
         {key(SDL_SCANCODE_A, SDLK_a, alt), text("a")},
         {{0x00, 0x1E}}},
        {"Ctrl ignores the text that may follow",
         {key(SDL_SCANCODE_C, SDLK_c, ctrl), text("c")},
         {{0x03, 0x2E}}},
        {"no text by the end of the batch: the table's character",
         {key(SDL_SCANCODE_A, SDLK_a, shift)},
         {{0x41, 0x1E}}},
        {"the next key settles one still waiting for text",
         {key(SDL_SCANCODE_A, SDLK_a), key(SDL_SCANCODE_B, SDLK_b), text("b")},
         {{0x61, 0x1E}, {0x62, 0x30}}},
        {"a character the code page lacks: the key's own code",
         {key(SDL_SCANCODE_E, SDLK_e, right_alt), text("\xE2\x82\xAC")},
         {{0x65, 0x12}}},
        {"text from an input method without a key", {text("\xC3\xBC")}, {{0x81, 0x00}}},
        {"several characters from one key",
         {key(SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE), text("'a")},
         {{0x27, 0x28}, {0x61, 0x28}}},
        {"a malformed byte is skipped",
         {text("\xFF"
               "a")},
         {{0x61, 0x00}}},
        {"Num Lock keypad digit follows its text",
         {key(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, num), text(",")},
         {{0x2C, 0x53}}},
        {"keypad cursor key ignores text",
         {key(SDL_SCANCODE_KP_8, SDLK_KP_8), text("8")},
         {{0x00, 0x48}}},
        {"function key", {key(SDL_SCANCODE_F1, SDLK_F1)}, {{0x00, 0x3B}}},
        {"modifiers alone give nothing",
         {key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, shift),
          key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, ctrl | shift),
          key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, caps)},
         {}},
        {"Ctrl+Break",
         {key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, ctrl), key(SDL_SCANCODE_PAUSE, SDLK_PAUSE, ctrl)},
         {{0x00, 0x00}}},
        {"key repeat adds the key again",
         {key(SDL_SCANCODE_X, SDLK_x), text("x"), key(SDL_SCANCODE_X, SDLK_x), text("x"),
          key(SDL_SCANCODE_X, SDLK_x), text("x")},
         {{0x78, 0x2D}, {0x78, 0x2D}, {0x78, 0x2D}}}}),
    case_name<SequenceCase>);

TEST(KeyBufferCapacity, HoldsFifteenKeysAndDropsTheRest) {
  KeyBuffer buffer;
  KeyTranslator translator(buffer);
  for (int i = 0; i < 20; ++i) translator.key_down(SDL_SCANCODE_F1, SDLK_F1, 0);
  translator.key_down(SDL_SCANCODE_F2, SDLK_F2, 0);
  ASSERT_EQ(buffer.size(), 15U);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(buffer.pop(), (KeyPress{0x00, 0x3B}));
  EXPECT_TRUE(buffer.empty());
  // Room again once keys were taken, first in first out.
  translator.key_down(SDL_SCANCODE_F2, SDLK_F2, 0);
  translator.key_down(SDL_SCANCODE_F3, SDLK_F3, 0);
  EXPECT_EQ(buffer.pop(), (KeyPress{0x00, 0x3C}));
  EXPECT_EQ(buffer.pop(), (KeyPress{0x00, 0x3D}));
}

}  // namespace
}  // namespace arcdemo::platform
