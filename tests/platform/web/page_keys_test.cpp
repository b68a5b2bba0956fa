/*
 * Checks how browser key events become pairs of PC character and scan code. The first test builds
 * events by hand and compares the result of page_key_press() with a list, where nullopt means that
 * the event gives no key. The parameterised suite goes the other way round: it takes a key place
 * from the shared cases, looks up the page's code for it in page_key_rows() and sends that event
 * through the same function. The last test walks the row table itself, so that lookup and
 * translation stay in step with it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/web/page_keys.h"
#include "tests/support/case_name.h"
#include "tests/support/key_printing.h"
#include "tests/support/pc_key_place_cases.h"

namespace arcdemo::platform::web {
namespace {

using console::KeyPress;
using tests::PlaceCase;

// Modifiers and locks keep the defaults of PageKeyEvent, which the cases take to mean "not held".
PageKeyEvent event(std::string code, std::string key) {
  PageKeyEvent e;
  e.code = std::move(code);
  e.key = std::move(key);
  return e;
}

// Works on its own copy, so calls can be nested around event(). The flags are three plain bools:
// swapping two of them at a call still compiles and tests another key.
PageKeyEvent with(PageKeyEvent e, bool shift, bool ctrl, bool alt) {
  e.shift = shift;
  e.ctrl = ctrl;
  e.alt = alt;
  return e;
}

// In the expected pairs the character comes first, then the scan code. 'a' is 0x61 with 0x1E; Ctrl
// makes the character 0x01, Alt makes it 0x00, and the scan code stays 0x1E.
TEST(PageKeys, EventsGiveThePcKeyboardServicesCodes) {
  struct Case {
    PageKeyEvent event;
    std::optional<KeyPress> key;
  };
  PageKeyEvent num_lock_7 = event("Numpad7", "7");
  num_lock_7.num_lock = true;
  // Windows reports AltGr as Ctrl and Alt together. With alt_graph set as well, the typed '@' has
  // to come through as 0x40 instead of a Ctrl or Alt code.
  PageKeyEvent alt_graph_q = with(event("KeyQ", "@"), false, true, true);
  alt_graph_q.alt_graph = true;
  const std::vector<Case> cases{
      {event("KeyA", "a"), KeyPress{0x61, 0x1E}},
      {with(event("KeyA", "A"), true, false, false), KeyPress{0x41, 0x1E}},
      {with(event("KeyA", "a"), false, true, false), KeyPress{0x01, 0x1E}},
      {with(event("KeyC", "c"), false, true, false), KeyPress{0x03, 0x2E}},
      {with(event("KeyA", "a"), false, false, true), KeyPress{0x00, 0x1E}},
      // The layout decides the character: the US Q key types 'a' on AZERTY.
      {event("KeyQ", "a"), KeyPress{0x61, 0x10}},
      {with(event("KeyQ", "a"), false, true, false), KeyPress{0x01, 0x10}},
      {event("Digit2", "\xC3\xA9"), KeyPress{0x82, 0x03}},  // é on a French keyboard
      {alt_graph_q, KeyPress{0x40, 0x10}},
      {event("Enter", "Enter"), KeyPress{0x0D, 0x1C}},
      {with(event("Enter", "Enter"), false, true, false), KeyPress{0x0A, 0x1C}},
      {event("Escape", "Escape"), KeyPress{0x1B, 0x01}},
      {event("F1", "F1"), KeyPress{0x00, 0x3B}},
      {with(event("F1", "F1"), true, false, false), KeyPress{0x00, 0x54}},
      {event("F11", "F11"), KeyPress{0x00, 0x85}},
      {event("ArrowUp", "ArrowUp"), KeyPress{0xE0, 0x48}},
      {event("Numpad7", "Home"), KeyPress{0x00, 0x47}},
      {num_lock_7, KeyPress{0x37, 0x47}},
      {event("NumpadEnter", "Enter"), KeyPress{0x0D, 0xE0}},
      {with(event("Digit2", "2"), false, true, false), KeyPress{0x00, 0x03}},
      {with(event("Pause", "Cancel"), false, true, false), KeyPress{0x00, 0x00}},
      {event("Space", " "), KeyPress{0x20, 0x39}},
      {event("ShiftLeft", "Shift"), std::nullopt},
      {event("CapsLock", "CapsLock"), std::nullopt},
      {event("Pause", "Pause"), std::nullopt},
      {event("BracketLeft", "Dead"), std::nullopt},
      // Keys the PC lacks: a character they type, without a scan code; else nothing.
      {event("", "\xC3\xBC"), KeyPress{0x81, 0x00}},
      {event("", "\xE2\x82\xAC"), KeyPress{'?', 0x00}},
      {event("AudioVolumeUp", "AudioVolumeUp"), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_key_press(c.event), c.key) << c.event.code << " " << c.event.key;
  }
}

class PagePlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(PagePlaces, GiveTheKeyboardServiceCodes) {
  const PlaceCase& c = GetParam();
  const std::optional<std::string_view> code = tests::code_at(page_key_rows(), c.place);
  // Stops here if the table lacks the place, because the code is dereferenced next.
  ASSERT_TRUE(code) << "no row at the place";
  PageKeyEvent e =
      event(std::string(*code), c.typed.empty() ? "Unidentified" : std::string(c.typed));
  e.shift = c.modifiers.shift;
  e.ctrl = c.modifiers.ctrl;
  e.alt = c.modifiers.alt;
  e.caps_lock = c.modifiers.caps_lock;
  e.num_lock = c.modifiers.num_lock;
  EXPECT_EQ(page_key_press(e), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, PagePlaces, testing::ValuesIn(tests::place_cases::all),
                         tests::case_name<PlaceCase>);

TEST(PageKeys, TheRowsNameEachCodeOnceAndEveryKeyGivesAKey) {
  std::set<std::string_view> codes;
  for (const auto& row : page_key_rows()) {
    EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    // Compares addresses: the lookup must return the place inside the table row, not a copy of it.
    // The loop therefore takes its rows by reference.
    EXPECT_EQ(page_key_place(row.code), &row.place);
    if (row.place.kind == console::KeyKind::silent) continue;
    // Every key but the silent ones ends the run, with any modifier.
    for (const auto& [shift, ctrl, alt] : {std::tuple{false, false, false},
                                           {true, false, false},
                                           {false, true, false},
                                           {false, false, true}}) {
      // "Unidentified" is no typed character, so the key has to come from the row's place alone.
      EXPECT_TRUE(
          page_key_press(with(event(std::string(row.code), "Unidentified"), shift, ctrl, alt)))
          << row.code;
    }
  }
  EXPECT_EQ(page_key_place("KeyZ")->codes.scan, 0x2C);
  EXPECT_EQ(page_key_place("NoSuchKey"), nullptr);
}

}  // namespace
}  // namespace arcdemo::platform::web
