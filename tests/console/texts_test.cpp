/*
 * Checks the store of temporary texts: how many it holds, how long one may be, and who gives them
 * back. The fixture makes temporaries from strings, and an error raised by the store is caught and
 * compared as a number. Comparing two texts also releases the temporaries among them, so the tests
 * follow the count in use as well as the results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/texts.h"
#include "tests/support/raised_error.h"

namespace arcdemo::tests {
namespace {

using namespace std::string_literals;
using console::Text;
using console::TextOrder;

class TextStoreTest : public ::testing::Test {
 protected:
  Text make(const std::string& bytes) {
    return store.make_temporary(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  }
  int error_of_make(const std::string& bytes) {
    return error_of([&] { make(bytes); });
  }

  // Declared before the store, which is built on it and must be destroyed first.
  ThrowingErrorSink errors;
  console::TextStore store{errors};
};

TEST_F(TextStoreTest, TwentyTemporariesThenError16UntilOneIsReleased) {
  std::vector<Text> texts;
  for (int i = 0; i < 20; ++i) texts.push_back(make(std::string(1, static_cast<char>('a' + i))));
  EXPECT_EQ(store.temporaries_in_use(), 20);
  EXPECT_EQ(error_of_make("x"), 16);

  // One release from the middle is enough for the next text to be made; its neighbour, texts[8],
  // must not be overwritten by it.
  store.release(texts[7]);
  const Text again = make("again");
  EXPECT_EQ(std::string(again.view().begin(), again.view().end()), "again");
  // The others keep their bytes.
  EXPECT_EQ(texts[8].view()[0], 'i');

  store.release_all();
  EXPECT_EQ(store.temporaries_in_use(), 0);
}

TEST_F(TextStoreTest, TextLongerThanTheStringSpaceIsError14) {
  // One byte over the capacity fails and leaves no temporary in use; exactly the capacity fits.
  EXPECT_EQ(error_of_make(std::string(console::TextStore::slot_capacity + 1u, 'x')), 14);
  EXPECT_EQ(store.temporaries_in_use(), 0);
  EXPECT_EQ(make(std::string(console::TextStore::slot_capacity, 'x')).length,
            console::TextStore::slot_capacity);
}

TEST_F(TextStoreTest, CompareOrdersBytesUnsignedAndReleasesTemporaries) {
  struct Case {
    std::string left;
    std::string right;
    TextOrder expected;
  };
  // As signed characters 0x80 would be -128 and sort below 0x7F. Where one text begins the other,
  // the longer is greater, even if its extra byte is 0.
  const std::vector<Case> cases = {
      {"", "", TextOrder::equal},           {"a", "", TextOrder::greater},
      {"", "a", TextOrder::less},           {"ab", "ac", TextOrder::less},
      {"ab", "a", TextOrder::greater},      {"ab", "ab", TextOrder::equal},
      {"\x80", "\x7F", TextOrder::greater}, {"\0"s, "", TextOrder::greater},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.left + "\" with \"" + c.right + "\"");
    EXPECT_EQ(console::compare_text(store, make(c.left), make(c.right)), c.expected);
    EXPECT_EQ(store.temporaries_in_use(), 0);
  }
}

TEST_F(TextStoreTest, CompareWithTheEmptyTextReleasesOnlyTheTemporary) {
  const Text kept = make("k");
  EXPECT_EQ(console::compare_text(store, make("a"), console::empty_text), TextOrder::greater);
  EXPECT_EQ(console::compare_text(store, console::empty_text, console::empty_text),
            TextOrder::equal);
  // The one left is `kept`, which was never handed to a comparison.
  EXPECT_EQ(store.temporaries_in_use(), 1);
  EXPECT_EQ(kept.view()[0], 'k');
}

}  // namespace
}  // namespace arcdemo::tests
