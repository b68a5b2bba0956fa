/*
 * Checks the table of run-time messages and its two lookups. find_message takes a class and a
 * number and gives nothing when there is no such entry; message_text takes a whole error code and
 * always has a text to give in the cases tried here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "console/messages.h"

namespace arcdemo::tests {
namespace {

using console::find_message;
using console::message_text;

TEST(MessageTable, HoldsEveryEntryOfItsClassesAndNoOthers) {
  // Class byte first, then the numbers it must hold.
  const std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> expected = {
      {0x10, {2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 14, 16, 19, 20, 51, 68, 70, 73, 80, 255}},
      {0x80, {0, 1, 6, 7, 8, 9, 10, 11, 12, 13}},
      {0x90, {0, 6, 7}},
      {0x94, {0}},
      {0x98, {1, 2, 3, 4}},
      {0x9A, {0xFF, 0x00, 0x02, 0x03, 0x04, 0x08, 0x09, 0x0C, 0x0D, 0x0E, 0x0F}},
  };
  // Collects what the lookup found, to be compared with the table itself; that comparison catches
  // entries in the table which are not expected here.
  std::set<std::pair<int, int>> listed;
  for (const auto& [message_class, numbers] : expected) {
    for (const std::uint8_t number : numbers) {
      SCOPED_TRACE(::testing::Message()
                   << std::hex << "class " << int{message_class} << " number " << int{number});
      const auto text = find_message(message_class, number);
      ASSERT_TRUE(text.has_value());
      EXPECT_FALSE(text->empty());
      listed.emplace(message_class, number);
    }
  }
  const auto table = console::message_table();
  ASSERT_FALSE(table.empty());
  // The table closes with an FF:FF marker, which is not a message and is left out of the
  // comparison below.
  EXPECT_EQ(table.back().number, 0xFF);
  EXPECT_EQ(table.back().message_class, 0xFF);
  std::set<std::pair<int, int>> in_table;
  for (const auto& entry : table.first(table.size() - 1)) {
    in_table.emplace(entry.message_class, entry.number);
  }
  EXPECT_EQ(in_table, listed);
}

TEST(MessageTable, TextsThatTheReportsWrite) {
  const std::vector<std::pair<numeric::ErrorCode, std::string_view>> cases = {
      {0x1005, "Illegal function call"},
      {0x1006, "Overflow"},
      {0x1007, "Out of memory"},
      {0x100B, "Division by zero"},
      {0x100E, "Out of string space"},
      {0x1010, "String formula too complex"},
      {0x10FF, "Unprintable error"},
      {0x8007, "Hit any key to return to system"},
      {0x8008, " in "},
      {0x800B, "module "},
      {0x800C, " at address "},
      {0x9801, "Error during run-time initialization"},
      {0x9802, "Out of memory"},
      {0x9AFF, "\r\nrun-time error "},
      {0x9A02, "R6002\r\n- floating point not loaded\r\n"},
      {0x9A04, "R6004\r\n- DOS 2.10 or later required"},
  };
  for (const auto& [code, text] : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << code);
    // The high byte is the class and the low byte the number: 0x9A02 becomes class 0x9A, number
    // 0x02.
    EXPECT_EQ(find_message(static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)),
              text);
  }
}

TEST(MessageTable, LookupOfAMissingEntryFindsNothing) {
  // Class 0 is not translated at this level, so 00:05 is missing although message_text(5)
  // succeeds. FF:FF shows that the end marker cannot be looked up as a message.
  const std::vector<std::pair<std::uint8_t, std::uint8_t>> missing = {
      {0x10, 1}, {0x10, 0}, {0x00, 5}, {0x80, 2}, {0x9A, 0x01}, {0x99, 0}, {0xFF, 0xFF}};
  for (const auto& [message_class, number] : missing) {
    SCOPED_TRACE(::testing::Message() << std::hex << int{message_class} << ":" << int{number});
    EXPECT_FALSE(find_message(message_class, number).has_value());
  }
}

TEST(MessageTable, ReportTextLooksClassZeroUpAsNumberedAndFallsBackToUnprintable) {
  // With a zero high byte the code is looked up in class 0x10, so 5 gives the text of 0x1005.
  EXPECT_EQ(message_text(5), "Illegal function call");
  EXPECT_EQ(message_text(19), *find_message(0x10, 19));
  EXPECT_EQ(message_text(1), "Unprintable error");
  // There is no class 0x81, so the fallback covers unknown classes as well as unknown numbers.
  EXPECT_EQ(message_text(0x8102), "Unprintable error");
  EXPECT_EQ(message_text(0x9802), "Out of memory");
}

}  // namespace
}  // namespace arcdemo::tests
