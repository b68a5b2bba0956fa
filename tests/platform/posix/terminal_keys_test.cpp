// Decoding terminal key bytes into PC key presses, without a terminal.

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/terminal_keys.h"
#include "platform/posix/terminfo_keys.h"
#include "tests/support/key_printing.h"

namespace arcdemo::platform {
namespace {

using console::KeyPress;
using tests::bytes_of;
using tests::visible;

// Feeds byte strings to key decoders and checks which key press comes out and how many bytes it
// used up. Most tests are tables of cases run through one shared, constant decoder, built on first
// use from an invented terminal description; the last ones build decoders from the common
// sequences or from terminfo. The decoder has two halves that must agree: wants_more tells a
// reader when to stop collecting bytes, and decode turns what was collected into a key. The reader
// loops and the soundness checks exercise the two together, over chosen, exhaustive and random
// input.
constexpr KeyPress ext(std::uint8_t scan) { return {0, scan}; }
// Character keys are expected with scan code 0, even where a PC keyboard would supply one, so "a"
// is {0x61, 0}.
constexpr KeyPress chr(std::uint8_t character) { return {character, 0}; }
// Unknown, broken and cut-short sequences give this same key, so only the length tells them from a
// lone Escape: 5 for "\x1b[99~", 1 for "\x1b".
constexpr KeyPress esc{0x1B, 0};
// Stands both for characters that code page 437 lacks and for malformed UTF-8. It equals a typed
// question mark, which is why the cases check the length as well.
constexpr KeyPress unmapped{'?', 0};

// A made-up terminal whose function keys start with Ctrl+A (as some
// serial terminals do), whose Up key is one control byte, and which claims
// a sequence that other terminals use for F1 for its F12.
CapabilityLookup made_up_terminal() {
  // Static because the returned lambda uses the map after this function has ended. std::less<>
  // lets find take a string_view without building a string. "\001A\r" is written in octal because
  // a hex escape takes in all hex digits that follow: "\x01A" would be the single byte 0x1A. The
  // same reason explains the other octal escapes in these tests.
  static const std::map<std::string, std::string, std::less<>> description{
      {"kf1", "\x01@\r"}, {"kf2", "\001A\r"}, {"kf13", "\x01`\r"}, {"kf12", "\x1b[11~"},
      {"kcuu1", "\x0b"},  {"kdch1", "\x1bW"}, {"kbs", "\x08"},     {"kf63", "\x01z\r"},
  };
  // A name outside the map gives nullopt, which stands for a terminal that lacks that capability.
  return [](std::string_view name) -> std::optional<std::string> {
    const auto found = description.find(name);
    if (found == description.end()) return std::nullopt;
    return found->second;
  };
}

// The table is built once and then reused, which matters to the tests that decode tens of
// thousands of inputs. Being const, the decoder carries nothing from one test to the next.
const KeyDecoder& made_up_decoder() {
  static const KeyDecoder decoder{sequence_table_from_description(made_up_terminal())};
  return decoder;
}

// The length is the number of bytes the key uses up, which may be less than the bytes given: "ab"
// is the key "a" with length 1. The bytes are a view, so a case containing a zero byte must state
// its size.
struct DecodeCase {
  std::string_view bytes;
  KeyPress key;
  std::size_t length;
};

// Uses EXPECT so that one wrong row does not hide the rows after it. Failures all point at the
// same two lines here, so the printed bytes are what identifies the row.
void expect_decodes(const KeyDecoder& decoder, const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    const std::vector<std::uint8_t> input = bytes_of(c.bytes);
    const DecodedKey decoded = decoder.decode(input);
    EXPECT_EQ(decoded.key, c.key) << "bytes " << visible(c.bytes);
    EXPECT_EQ(decoded.length, c.length) << "bytes " << visible(c.bytes);
  }
}

// Where a description and the usual meaning of a sequence conflict, the description wins:
// "\x1b[11~" is F12 here because kf12 claims it, and "\x1bW" is Del although Escape plus a letter
// is otherwise Alt with that letter.
TEST(KeyDecoder, SequencesOfTheDescriptionComeFirst) {
  // The last three rows cover a beginning that leads nowhere. In "\x01@x" the third byte rules out
  // "\x01@\r", so the key shrinks back to Ctrl+A with length 1, and "@x" is left to be decoded as
  // later keys.
  expect_decodes(made_up_decoder(), {
                                        {"\x01@\r", ext(0x3B), 3},   // F1
                                        {"\001A\r", ext(0x3C), 3},   // F2
                                        {"\x01`\r", ext(0x54), 3},   // Shift+F1 (kf13)
                                        {"\x01z\r", ext(0x6A), 3},   // Alt+Shift+F3 (kf63)
                                        {"\x0b", ext(0x48), 1},      // Up
                                        {"\x1bW", ext(0x53), 2},     // Del, not Alt+W
                                        {"\x1b[11~", ext(0x86), 5},  // F12, not F1
                                        {"\x08", chr(0x08), 1},      // Backspace
                                        // Ctrl+A on its own, or with a byte that ends no sequence.
                                        {"\x01", chr(0x01), 1},
                                        {"\x01x", chr(0x01), 1},
                                        {"\x01@x", chr(0x01), 1},
                                    });
}

// Describing a key one way must not disable its common spellings. Up is the byte 0x0B in the
// description, yet "\x1b[A" and "\x1bOA" still give it, and F1 is still reached by "\x1bOP"
// although its "\x1b[11~" was claimed by F12.
TEST(KeyDecoder, CommonSequencesBesideTheDescription) {
  // In the modified forms the parameter after the semicolon is 2 for Shift, 3 for Alt and 5 for
  // Ctrl. Up thus gives 0x48 with Shift, the same as without, 0x98 with Alt and 0x8D with Ctrl,
  // while F1 moves from 0x3B to 0x54 with Shift.
  expect_decodes(
      made_up_decoder(),
      {
          {"\x1b[A", ext(0x48), 3},     {"\x1bOA", ext(0x48), 3},     {"\x1b[B", ext(0x50), 3},
          {"\x1bOD", ext(0x4B), 3},     {"\x1b[C", ext(0x4D), 3},     {"\x1b[H", ext(0x47), 3},
          {"\x1bOF", ext(0x4F), 3},     {"\x1b[1~", ext(0x47), 4},    {"\x1b[4~", ext(0x4F), 4},
          {"\x1b[7~", ext(0x47), 4},    {"\x1b[5~", ext(0x49), 4},    {"\x1b[6~", ext(0x51), 4},
          {"\x1b[2~", ext(0x52), 4},    {"\x1b[3~", ext(0x53), 4},    {"\x1b[E", ext(0x4C), 3},
          {"\x1b[1;2A", ext(0x48), 6},  {"\x1b[1;5A", ext(0x8D), 6},  {"\x1b[1;3A", ext(0x98), 6},
          {"\x1b[1;5D", ext(0x73), 6},  {"\x1b[1;5H", ext(0x77), 6},  {"\x1b[3;5~", ext(0x93), 6},
          {"\x1b[6;3~", ext(0xA1), 6},  {"\x1bOP", ext(0x3B), 3},     {"\x1bOS", ext(0x3E), 3},
          {"\x1b[15~", ext(0x3F), 5},   {"\x1b[21~", ext(0x44), 5},   {"\x1b[23~", ext(0x85), 5},
          {"\x1b[24~", ext(0x86), 5},   {"\x1b[1;2P", ext(0x54), 6},  {"\x1b[1;5P", ext(0x5E), 6},
          {"\x1b[1;3Q", ext(0x69), 6},  {"\x1b[21;2~", ext(0x5D), 7}, {"\x1b[24;2~", ext(0x88), 7},
          {"\x1b[23;5~", ext(0x89), 7}, {"\x1b[24;3~", ext(0x8C), 7}, {"\x1b[12~", ext(0x3C), 5},
          {"\x1b[[A", ext(0x3B), 4},    {"\x1b[[E", ext(0x3F), 4},    {"\x1b[Z", ext(0x0F), 3},
          {"\x1bOM", chr(0x0D), 3},     {"\x1bOp", chr('0'), 3},      {"\x1bOj", chr('*'), 3},
          {"\x7f", chr(0x08), 1},
      });
}

// The zero byte cannot become a character key, since {0, 0} is the Ctrl+Break key that decoding
// must not produce; it becomes the extended key 0x03 instead. Its view is given a size because one
// made from the bare literal would be empty.
TEST(KeyDecoder, SingleBytesAreCharacterKeys) {
  expect_decodes(made_up_decoder(), {
                                        {"a", chr('a'), 1},
                                        {"Z", chr('Z'), 1},
                                        {" ", chr(' '), 1},
                                        {"\r", chr(0x0D), 1},
                                        {"\n", chr(0x0A), 1},  // Ctrl+Enter
                                        {"\t", chr(0x09), 1},
                                        {"\x03", chr(0x03), 1},  // Ctrl+C
                                        {"\x1a", chr(0x1A), 1},  // Ctrl+Z
                                        {"\x1c", chr(0x1C), 1},
                                        {std::string_view("\0", 1), ext(0x03), 1},  // Ctrl+2
                                        {"ab", chr('a'), 1},
                                    });
}

// Escape joins the next byte only if that byte has an Alt key; otherwise it stands alone with
// length 1, and the next byte stays for the following key. Alt codes belong to the physical key,
// so "a" and "A" share 0x1E, and "1" and "!" share 0x78.
TEST(KeyDecoder, EscapeAloneAndAltWithAKey) {
  // "\x1b[" and "\x1bO" both begin sequences and are Alt keys in their own right. With nothing
  // after them, or with a control byte that cannot continue them, they decode as the Alt key:
  // "\x1b[\x03" has length 2 and leaves Ctrl+C.
  expect_decodes(made_up_decoder(), {
                                        {"\x1b", esc, 1},
                                        {"\x1b\x1b", esc, 1},
                                        {"\x1b\x01", esc, 1},
                                        {"\x1b\xc3\xa9", esc, 1},
                                        {"\033a", ext(0x1E), 2},
                                        {"\033A", ext(0x1E), 2},
                                        {"\x1bq", ext(0x10), 2},
                                        {"\x1bp", ext(0x19), 2},
                                        {"\x1bl", ext(0x26), 2},
                                        {"\x1bz", ext(0x2C), 2},
                                        {"\x1bm", ext(0x32), 2},
                                        {"\0331", ext(0x78), 2},
                                        {"\0339", ext(0x80), 2},
                                        {"\0330", ext(0x81), 2},
                                        {"\x1b!", ext(0x78), 2},
                                        {"\x1b-", ext(0x82), 2},
                                        {"\x1b=", ext(0x83), 2},
                                        {"\x1b+", ext(0x83), 2},
                                        {"\x1b/", ext(0x35), 2},
                                        {"\x1b\x7f", ext(0x0E), 2},
                                        {"\x1b\r", ext(0x1C), 2},
                                        {"\x1b\t", ext(0xA5), 2},
                                        {"\x1b[", ext(0x1A), 2},
                                        {"\x1bO", ext(0x18), 2},
                                        {"\x1bO\x03", ext(0x18), 2},
                                        {"\x1b[\x03", ext(0x1A), 2},
                                    });
}

// An unrecognised sequence is used up as a whole, so that its tail does not turn up as typed text:
// "\x1b[99~x" takes 5 bytes and leaves "x". A control byte in the middle ends it early and is not
// used up, hence length 3 for "\x1b[1\x03".
TEST(KeyDecoder, UnknownSequencesAreOneEscapeKey) {
  expect_decodes(made_up_decoder(), {
                                        {"\x1b[99~", esc, 5},
                                        {"\x1b[?1;2c", esc, 7},
                                        {"\x1b[99~x", esc, 5},
                                        {"\x1b[12", esc, 4},     // cut short
                                        {"\x1b[1\x03", esc, 3},  // broken: Ctrl+C stays a key
                                        {"\x1bO~", esc, 3},
                                    });
}

// The length counts UTF-8 bytes, not characters, and a character without a code page 437
// equivalent is still used up whole: the emoji gives one question mark for 4 bytes, not four of
// them.
TEST(KeyDecoder, Utf8CharactersBecomeCodePage437) {
  expect_decodes(made_up_decoder(), {
                                        {"\xc3\xa9", chr(0x82), 2},      // e acute
                                        {"\xc3\xbc", chr(0x81), 2},      // u diaeresis
                                        {"\xce\xb1", chr(0xE0), 2},      // alpha, scan 0
                                        {"\xe2\x89\xa1", chr(0xF0), 3},  // identical to
                                        {"\xc2\xa0", chr(0xFF), 2},      // no-break space
                                        {"\xce\xb2", chr(0xE1), 2},      // beta looks like sharp s
                                        {"\xe2\x82\xac", unmapped, 3},   // euro sign
                                        {"\xf0\x9f\x98\x80", unmapped, 4},  // emoji
                                        {"\xc3\xa9z", chr(0x82), 2},
                                    });
}

// A bad character ends before the first byte that cannot belong to it. "\342\202A" therefore takes
// 2 bytes and keeps "A". After 0xE0 a second byte must be at least 0xA0, after 0xED at most 0x9F
// and after 0xF4 at most 0x8F, so those rows stop after 1 byte.
TEST(KeyDecoder, MalformedUtf8TakesItsWellFormedPartOnly) {
  expect_decodes(made_up_decoder(), {
                                        {"\x80", unmapped, 1},
                                        {"\xff", unmapped, 1},
                                        {"\xc3", unmapped, 1},
                                        {"\303A", unmapped, 1},
                                        {"\xe2\x82", unmapped, 2},
                                        {"\342\202A", unmapped, 2},
                                        {"\xc0\x80", unmapped, 1},          // overlong
                                        {"\xe0\x80\x80", unmapped, 1},      // overlong
                                        {"\xed\xa0\x80", unmapped, 1},      // surrogate
                                        {"\xf4\x90\x80\x80", unmapped, 1},  // above U+10FFFF
                                    });
}

// A wrong true makes a reader wait for bytes after a finished key; a wrong false cuts a sequence
// apart. "\x1b[99" wants more although no known key starts that way, because the sequence has to
// be followed to its end to be dropped whole. "\x01" wants more since sequences of the description
// begin with it, while "\x03" does not.
TEST(KeyDecoder, AsksForMoreOnlyWhileALongerKeyIsPossible) {
  const struct {
    std::string_view bytes;
    bool more;
  } cases[] = {
      {"\x1b", true},      {"\x1b[", true},   {"\x1b[1", true},    {"\x1b[1;5", true},
      {"\x1b[2", true},    {"\x1b[[", true},  {"\x1bO", true},     {"\x01", true},
      {"\x01@", true},     {"\xc3", true},    {"\xe2\x82", true},  {"\xf0\x9f\x98", true},
      {"\x1b[99", true},   {"\x1b[A", false}, {"\x1b[2~", false},  {"\x1bOP", false},
      {"\x1b[99~", false}, {"\033a", false},  {"\x1b\x1b", false}, {"\x1bO~", false},
      {"a", false},        {"\x03", false},   {"\x7f", false},     {"\xc3\xa9", false},
      {"\303A", false},    {"\x80", false},   {"\x01@\r", false},  {"\x0b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(made_up_decoder().wants_more(bytes_of(c.bytes)), c.more) << visible(c.bytes);
  }
  // A sequence that never ends must not keep a reader collecting for ever. The string is two bytes
  // longer than the limit, and its first max_key_length bytes are still an unfinished sequence, so
  // only the limit can make the answer false.
  const std::string endless = "\x1b[" + std::string(KeyDecoder::max_key_length, '1');
  const std::vector<std::uint8_t> endless_bytes = bytes_of(endless);
  EXPECT_FALSE(
      made_up_decoder().wants_more(std::span(endless_bytes).first(KeyDecoder::max_key_length)));
}

// The keys a reader gets when every byte is already there: it takes bytes
// while the decoder wants more, then decodes them.
std::vector<KeyPress> read_like_a_terminal_reader(const KeyDecoder& decoder,
                                                  std::span<const std::uint8_t> stream) {
  std::vector<KeyPress> keys;
  // Ends only because each decoded key uses up at least one byte; a length of 0 would repeat for
  // ever.
  while (!stream.empty()) {
    // Starts at 1 so that the decoder is not asked about empty input. The size is tested before
    // wants_more, which keeps first(taken) within the stream and lets a final lone Escape be
    // decoded when nothing follows.
    std::size_t taken = 1;
    while (taken < stream.size() && decoder.wants_more(stream.first(taken))) ++taken;
    const DecodedKey decoded = decoder.decode(stream.first(taken));
    keys.push_back(decoded.key);
    // Advances by the length of the key, not by the bytes taken. For "\303A" two bytes are taken
    // but the key has length 1, so "A" is met again in the next round.
    stream = stream.subspan(decoded.length);
  }
  return keys;
}

TEST(KeyDecoder, AStreamOfKeysComesApartIntoItsKeys) {
  // The 24 bytes split into nine keys of 3, 1, 3, 2, 2, 6, 5, 1 and 1 bytes. One wrong length
  // would shift all keys after it, which cases decoded singly cannot show.
  const std::vector<std::uint8_t> stream =
      bytes_of("\001@\ra\033[A\303\251\033b\033[1;5A\033[99~\003\033");
  const std::vector<KeyPress> expected{ext(0x3B), chr('a'), ext(0x48), chr(0x82), ext(0x30),
                                       ext(0x8D), esc,      chr(0x03), esc};
  EXPECT_EQ(read_like_a_terminal_reader(made_up_decoder(), stream), expected);
}

// Bytes that are all there already, given back in front of the rest.
class WaitingBytes final : public KeyInput {
 public:
  explicit WaitingBytes(std::string_view bytes) : bytes_(bytes) {}
  // Ignores its argument: when the bytes have run out it answers nullopt at once, so a partial key
  // is settled without waiting.
  std::optional<std::uint8_t> next_byte(int) override {
    if (bytes_.empty()) return std::nullopt;
    const auto byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.erase(0, 1);
    return byte;
  }
  void give_back(std::span<const std::uint8_t> bytes) override {
    // Inserted at the front in their own order, so that bytes given back are read again before
    // those that were never taken.
    bytes_.insert(bytes_.begin(), bytes.begin(), bytes.end());
  }
  const std::string& rest() const { return bytes_; }

 private:
  std::string bytes_;
};

// Looking ahead must not lose input. For "\303zq" the reader has to take "z" to learn that the
// character is incomplete, then gives it back, leaving "zq". "\001@x" needs two bytes returned, in
// the right order.
TEST(KeyReader, TakesTheBytesOfTheKeyAndLeavesTheRest) {
  const struct {
    std::string_view bytes;
    KeyPress key;
    std::string_view rest;
  } cases[] = {
      {"\303zq", unmapped, "zq"},  // the "z" shows that the character ends early
      {"\342\202A", unmapped, "A"},     {"\x1b\x01x", esc, "\x01x"}, {"\x1b[1\x03", esc, "\x03"},
      {"\x1bO\x03", ext(0x18), "\x03"}, {"\001@x", chr(0x01), "@x"}, {"\303\251z", chr(0x82), "z"},
      {"\x1b[Aq", ext(0x48), "q"},
  };
  for (const auto& c : cases) {
    WaitingBytes input(c.bytes);
    EXPECT_EQ(take_key_from(input, made_up_decoder(), 0), c.key) << visible(c.bytes);
    EXPECT_EQ(input.rest(), c.rest) << visible(c.bytes);
  }
  // With no byte at all the result is no key, as distinct from any key press, and nothing is
  // decoded.
  WaitingBytes nothing("");
  EXPECT_EQ(take_key_from(nothing, made_up_decoder(), 0), std::nullopt);
}

// Whatever the bytes: a key of 1..n bytes, never the Ctrl+Break key, and
// the same key whether the reader stopped where the decoder said or the
// decoder was handed more bytes at once.
void expect_sound_on(const KeyDecoder& decoder, std::span<const std::uint8_t> input) {
  // The input must not be empty, or the two length checks below could not both hold. A failed
  // ASSERT leaves only this function, so callers that loop test HasFatalFailure themselves.
  const DecodedKey whole = decoder.decode(input);
  ASSERT_GE(whole.length, 1u);
  ASSERT_LE(whole.length, input.size());
  // The parentheses keep the comma inside the braces from splitting the macro's arguments.
  ASSERT_NE(whole.key, (KeyPress{0, 0}));
  std::size_t taken = 1;
  while (taken < input.size() && decoder.wants_more(input.first(taken))) ++taken;
  // Bytes beyond the end of a key must not influence it. For "\x1b[99~x" the reader stops at 5
  // bytes while the first decode saw 6, and both must give Escape with length 5.
  const DecodedKey read = decoder.decode(input.first(taken));
  ASSERT_EQ(read.key, whole.key);
  ASSERT_EQ(read.length, whole.length);
}

TEST(KeyDecoder, EveryShortInputGivesASoundKey) {
  const KeyDecoder& decoder = made_up_decoder();
  std::array<std::uint8_t, 3> input{};
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      input = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second), 0};
      expect_sound_on(decoder, std::span(input).first(1));
      expect_sound_on(decoder, std::span(input).first(2));
      // Stops at the first bad input; otherwise one mistake could be reported for thousands of the
      // 65,536 byte pairs.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  // Third bytes after the beginnings of sequences.
  for (const std::string_view start : {"\x1b[", "\x1bO", "\x01@", "\xe2\x89", "\xf0\x9f"}) {
    for (unsigned third = 0; third < 256; ++third) {
      // Copies exactly two bytes of each beginning, so a longer one added to the list would be cut
      // to its first two.
      input = {static_cast<std::uint8_t>(start[0]), static_cast<std::uint8_t>(start[1]),
               static_cast<std::uint8_t>(third)};
      expect_sound_on(decoder, input);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(KeyDecoder, OverlongSequencesGiveSoundKeys) {
  // The inputs are 43, 34 and 33 bytes long. In the last, the sequence itself ends with its 32nd
  // byte and an "x" follows.
  for (const std::string& input :
       {"\x1b[" + std::string(40, '1') + "~", "\x1b[" + std::string(31, ';') + "A",
        "\x1b[" + std::string(29, '2') + "~x"}) {
    expect_sound_on(made_up_decoder(), bytes_of(input));
    // The reader stops collecting at the limit, so a longer key from decode could not match what a
    // reader sees.
    EXPECT_LE(made_up_decoder().decode(bytes_of(input)).length, KeyDecoder::max_key_length);
  }
}

TEST(KeyDecoder, RandomInputsGiveSoundKeys) {
  const KeyDecoder& decoder = made_up_decoder();
  // The fixed seed makes a failure repeatable with the same standard library; the distributions
  // may give other values in another one.
  std::mt19937 generator(20240601);
  // Mostly bytes that sequences are made of, so that long ones occur.
  constexpr std::string_view frequent = "\x1b[O;~0123456789ABPZ\x01@\r\xc3\xe2\x82\xa9";
  // Both bounds are included, so a length of 0, which expect_sound_on cannot take, does not occur.
  // The same rule is why frequent_byte ends at size() - 1.
  std::uniform_int_distribution<int> length(1, 48);
  std::uniform_int_distribution<int> any_byte(0, 255);
  std::uniform_int_distribution<std::size_t> frequent_byte(0, frequent.size() - 1);
  std::vector<std::uint8_t> input;
  for (int round = 0; round < 50000; ++round) {
    input.resize(static_cast<std::size_t>(length(generator)));
    for (std::uint8_t& b : input) {
      // 192 of 256 values, three quarters, pick from the frequent bytes. The rest draw from all
      // 256, so bytes that break a sequence also appear.
      b = (any_byte(generator) < 192)
              ? static_cast<std::uint8_t>(frequent[frequent_byte(generator)])
              : static_cast<std::uint8_t>(any_byte(generator));
    }
    expect_sound_on(decoder, input);
    if (HasFatalFailure()) return;
  }
}

// Uses the system's converter as an independent source: each code becomes UTF-8 there and must
// decode back to the same code. This direction cannot reach extra mappings such as beta to 0xE1,
// which the table of UTF-8 cases covers.
TEST(KeyDecoder, CodePage437AgreesWithTheSystemConverter) {
  // The target encoding comes first, the source second.
  iconv_t converter = iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 converter";
  const KeyDecoder decoder{common_sequence_table()};
  // Only the upper half is tried; the codes below 0x80 include control bytes such as Escape, which
  // are keys or begin sequences.
  for (unsigned code = 0x80; code <= 0xFF; ++code) {
    char in = static_cast<char>(code);
    char out[8] = {};
    // iconv moves both pointers and lowers both counts as it converts, so all four are set afresh
    // for each code.
    char* in_at = &in;
    char* out_at = out;
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    ASSERT_NE(iconv(converter, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1));
    // out_left now holds the unused room: for 0x82 the converter writes 2 bytes, 6 of 8 remain,
    // and the view has length 2.
    const std::string_view utf8(out, sizeof out - out_left);
    const DecodedKey decoded = decoder.decode(bytes_of(utf8));
    EXPECT_EQ(decoded.key, chr(static_cast<std::uint8_t>(code))) << visible(utf8);
    EXPECT_EQ(decoded.length, utf8.size()) << visible(utf8);
  }
  iconv_close(converter);
}

TEST(SequenceTable, RealXtermEntry) {
  const KeyDecoder decoder{load_sequence_table("xterm", -1)};
  // The keypad corners exist only in the xterm entry; the common sequence table
  // reads them as keypad digits.
  if (decoder.decode(bytes_of("\x1bOw")).key != ext(0x47)) {
    // Which terminfo entries are installed differs between machines, so a missing one skips the
    // test instead of failing it.
    GTEST_SKIP() << "no xterm terminfo entry";
  }
  // The entry numbers modified function keys onward in groups of twelve: F1 is kf1, with Shift
  // kf13, with Ctrl kf25 and with Alt kf49. Both spellings of Up are checked, since a terminal
  // sends one or the other depending on its cursor key mode.
  expect_decodes(decoder, {
                              {"\x1bOP", ext(0x3B), 3},      // kf1
                              {"\x1b[15~", ext(0x3F), 5},    // kf5
                              {"\x1b[24~", ext(0x86), 5},    // kf12
                              {"\x1b[1;2P", ext(0x54), 6},   // kf13: Shift+F1
                              {"\x1b[24;2~", ext(0x88), 7},  // kf24: Shift+F12
                              {"\x1b[1;5P", ext(0x5E), 6},   // kf25: Ctrl+F1
                              {"\x1b[1;3P", ext(0x68), 6},   // kf49: Alt+F1
                              {"\x1bOA", ext(0x48), 3},      // kcuu1 (keypad-transmit mode)
                              {"\x1b[A", ext(0x48), 3},      // Up in normal cursor mode
                              {"\x1b[1;5A", ext(0x8D), 6},   // kUP5: Ctrl+Up
                              {"\x1b[1;3D", ext(0x9B), 6},   // kLFT3: Alt+Left
                              {"\x1b[1;2H", ext(0x47), 6},   // kHOM: Shift+Home
                              {"\x1bOH", ext(0x47), 3},      // khome
                              {"\x1b[3~", ext(0x53), 4},     // kdch1
                              {"\x1bOy", ext(0x49), 3},      // ka3: PgUp
                              {"\x1bOu", ext(0x4C), 3},      // kb2: keypad 5
                              {"\x1b[Z", ext(0x0F), 3},      // kcbt
                              {"\x7f", chr(0x08), 1},        // kbs
                          });
}

// Keys must keep working when the terminal's name is unknown. The "\x1bOw" row shows which table
// is in use: the common one reads it as the digit 7, whereas the xterm entry makes it Home.
TEST(SequenceTable, UnknownTerminalFallsBackToCommonSequences) {
  const KeyDecoder decoder{load_sequence_table("no-such-terminal-arcdemo", -1)};
  expect_decodes(decoder, {
                              {"\x1b[A", ext(0x48), 3},
                              {"\x1bOA", ext(0x48), 3},
                              {"\x1bOP", ext(0x3B), 3},
                              {"\x1b[3~", ext(0x53), 4},
                              {"\x1bOw", chr('7'), 3},
                          });
}

}  // namespace
}  // namespace arcdemo::platform
