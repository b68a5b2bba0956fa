/*
 * Checks how SDL key and text events become PC key codes in a KeyBuffer. A KeyTranslator is tied
 * to the buffer and fed through key_down() and text_input(); events_done() ends the batch and
 * settles a key still waiting for its text, so it has to come before the buffer is judged wherever
 * a key may wait. The shared place cases cover the ordinary keys, SdlOnlyKeys and KeyEvents what
 * depends on SDL's own events and their order. The remaining tests check the row table and the
 * limit of the buffer.
 */
#include "platform/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/key_printing.h"
#include "tests/support/pc_key_place_cases.h"

namespace arcdemo::platform {
namespace {

using console::KeyPress;
using tests::case_name;
using tests::PlaceCase;

// Uses the left key of each pair. For Alt this matters: with right Alt held, the translator
// accepts the text that follows, as AltGr needs, while left Alt ignores it.
std::uint16_t sdl_modifiers(console::KeyModifiers modifiers) {
  std::uint16_t mods = KMOD_NONE;
  if (modifiers.shift) mods |= KMOD_LSHIFT;
  if (modifiers.ctrl) mods |= KMOD_LCTRL;
  if (modifiers.alt) mods |= KMOD_LALT;
  if (modifiers.caps_lock) mods |= KMOD_CAPS;
  if (modifiers.num_lock) mods |= KMOD_NUM;
  return mods;
}

// SDL's keycode of a key that types `typed`: its lower case, as SDL has it.
SDL_Keycode keycode_of(std::string_view typed) {
  // No text, or a character of several UTF-8 bytes, leaves the keycode unknown; the translator
  // then has only the scancode and the text to go by.
  if (typed.size() != 1) return SDLK_UNKNOWN;
  const char c = typed[0];
  // SDL names a letter key by its small letter, with or without Shift: "C" gives SDLK_a + 2, which
  // is SDLK_c.
  if (c >= 'A' && c <= 'Z') return SDLK_a + (c - 'A');
  // By way of unsigned char, as a byte from 0x80 up would turn negative where char is signed.
  return static_cast<SDL_Keycode>(static_cast<unsigned char>(c));
}

class WindowPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlaces, GiveTheKeyboardServiceCodes) {
  const PlaceCase& c = GetParam();
  const std::optional<SDL_Scancode> scancode = tests::code_at(window_key_rows(), c.place);
  ASSERT_TRUE(scancode) << "no row at the place";
  KeyBuffer buffer;
  KeyTranslator translator(buffer);
  // The order is SDL's: the key press first, then the text it types. A case that types nothing
  // sends no text event, as for a cursor key.
  translator.key_down(*scancode, keycode_of(c.typed), sdl_modifiers(c.modifiers));
  if (!c.typed.empty()) translator.text_input(c.typed);
  translator.events_done();
  std::vector<KeyPress> keys;
  while (!buffer.empty()) keys.push_back(buffer.pop());
  // A case without a key becomes an empty list, so comparing the lists also catches keys too many.
  std::vector<KeyPress> expected;
  if (c.expected) expected.push_back(*c.expected);
  EXPECT_EQ(keys, expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowPlaces, testing::ValuesIn(tests::place_cases::all),
                         case_name<PlaceCase>);

// What only SDL tells: which of a pair of modifiers is held, and keys the PC
// keyboard lacks.
struct SdlCase {
  std::string name;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  std::uint16_t modifiers;
};

// GoogleTest finds this overload by the type's namespace and prints the name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const SdlCase& c, std::ostream* out) { *out << c.name; }

class SdlOnlyKeys : public testing::TestWithParam<SdlCase> {};

TEST_P(SdlOnlyKeys, GiveNothing) {
  const SdlCase& c = GetParam();
  KeyBuffer buffer;
  KeyTranslator translator(buffer);
  translator.key_down(c.scancode, c.keycode, c.modifiers);
  // Without this, a key still waiting for text would not be in the buffer yet and the test would
  // pass wrongly.
  translator.events_done();
  EXPECT_TRUE(buffer.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, SdlOnlyKeys,
                         testing::ValuesIn(std::vector<SdlCase>{
                             {"Right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL},
                             {"Left Alt", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT},
                             {"Windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI},
                             {"Not on a PC keyboard", SDL_SCANCODE_F20, SDLK_F20, KMOD_NONE}}),
                         case_name<SdlCase>);

TEST(WindowKeyRows, EachScancodeHasOneRowAndEveryCodeKeepsItsKeysScanCode) {
  std::set<int> seen;
  for (const auto& row : window_key_rows()) {
    EXPECT_TRUE(seen.insert(row.code).second) << "scancode " << row.code;
    // The address is compared, so the lookup has to return the entry in the table itself.
    EXPECT_EQ(window_key_place(row.code), &row.place);
    // The plain code carries the key's own scan code (or E0 on the keypad).
    const console::PcKeyCodes& codes = row.place.codes;
    if (codes.plain != console::no_code) {
      // The scan code is the high byte: a plain code of 0x1E61 gives 0x1E. Keys marked no_code
      // have nothing to compare.
      const int scan = codes.plain >> 8;
      EXPECT_TRUE(scan == codes.scan || scan == 0xE0) << "scancode " << row.code;
    }
  }
}

constexpr std::uint16_t shift = KMOD_LSHIFT;
constexpr std::uint16_t ctrl = KMOD_LCTRL;
constexpr std::uint16_t alt = KMOD_LALT;
// Kept apart from alt because the sequences use it for AltGr.
constexpr std::uint16_t right_alt = KMOD_RALT;
constexpr std::uint16_t caps = KMOD_CAPS;
constexpr std::uint16_t num = KMOD_NUM;

// Events as SDL delivers them, in one batch: the test ends it after the last.
struct Event {
  enum class Kind { key, text } kind;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode keycode = SDLK_UNKNOWN;
  std::uint16_t modifiers = 0;
  std::string text;
};

// key() and text() fill Event by position, so a change in the order of its fields has to be made
// in both.
Event key(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers = 0) {
  return {Event::Kind::key, scancode, keycode, modifiers, {}};
}
Event text(std::string utf8) {
  return {Event::Kind::text, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0, std::move(utf8)};
}

// All events of a case form one batch. The expected keys are in the order they leave the buffer;
// an empty list means that nothing may arrive.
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

// Pairs are character, then scan code. The text decides the character and the key the scan code:
// the German Y place gives 0x7A with 0x15. Two characters from one key share its scan code, 0x28
// for the apostrophe key, and text without a key gets 0x00. The euro sign is not in code page 437,
// so that key falls back to 'e', 0x65. The literal "\xFF" is kept apart from "a" because the hex
// escape would take the letter as a further digit.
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
        {"no text by the end of the batch: the place's character",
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

// Function keys wait for no text and are buffered within key_down(), which is why this test needs
// no events_done().
TEST(KeyBufferCapacity, HoldsFifteenKeysAndDropsTheRest) {
  KeyBuffer buffer;
  KeyTranslator translator(buffer);
  for (int i = 0; i < 20; ++i) translator.key_down(SDL_SCANCODE_F1, SDLK_F1, 0);
  // Shows which keys are lost when the buffer is full: the new ones. If the oldest were pushed out
  // instead, this F2 would turn up among the fifteen F1 codes popped below.
  translator.key_down(SDL_SCANCODE_F2, SDLK_F2, 0);
  ASSERT_EQ(buffer.size(), 15U);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(buffer.pop(), (KeyPress{0x00, 0x3B}));
  EXPECT_TRUE(buffer.empty());
  // Room again once keys were taken, first in first out.
  translator.key_down(SDL_SCANCODE_F2, SDLK_F2, 0);
  // A second, different key makes the order visible: F2 (0x3C) has to come out before F3 (0x3D).
  translator.key_down(SDL_SCANCODE_F3, SDLK_F3, 0);
  EXPECT_EQ(buffer.pop(), (KeyPress{0x00, 0x3C}));
  EXPECT_EQ(buffer.pop(), (KeyPress{0x00, 0x3D}));
}

}  // namespace
}  // namespace arcdemo::platform
