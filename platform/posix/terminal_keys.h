#pragma once
// Turning the bytes a terminal sends for one key into a PC key press. The
// decoder itself is pure (bytes in, key out); the sequence table comes
// from the terminal's terminfo description plus the sequences common
// terminals send whatever their description says.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "console/pc_keyboard/pc_keys.h"

namespace arcdemo::platform {

// A PC key as a terminal can tell it. A terminal sends characters, not
// keys: a character key comes without its scan code, and a key without a
// character code (the cursor block's E0 ones too) as 0 and its scan code.
constexpr console::KeyPress as_terminal_key(console::KeyPress key) {
  if (key.character != 0 && key.character != 0xE0) return {key.character, 0};
  return {0, key.scan};
}
inline constexpr console::KeyPress terminal_escape_key = as_terminal_key(console::escape_key);

// A terminal's sequence table: the byte sequences of its keys, each with the
// PC key it stands for.
class SequenceTable {
 public:
  struct Match {
    console::KeyPress key;
    std::size_t length = 0;  // 0: no sequence matched
  };

  // Adds a sequence. An empty sequence, or one that is already present, is
  // ignored: the first description of a sequence wins.
  void add(std::string_view bytes, console::KeyPress key);

  // The longest sequence that `bytes` starts with.
  Match longest_match(std::span<const std::uint8_t> bytes) const;
  // Whether `bytes` is the beginning of a longer sequence of the table.
  bool is_proper_prefix(std::span<const std::uint8_t> bytes) const;

  std::size_t size() const { return size_; }

 private:
  // The sequences as a tree of bytes: a look-up follows the input byte by
  // byte and stops where no sequence goes on.
  using Link = std::pair<std::uint8_t, std::size_t>;  // a byte and the node it leads to
  struct Node {
    std::optional<console::KeyPress> key;  // set where a sequence ends
    std::vector<Link> next;                // sorted by byte
  };
  // The node after `node` for `byte`, or 0 (the root is never a child).
  std::size_t child(std::size_t node, std::uint8_t byte) const;

  std::vector<Node> nodes_{1};  // nodes_[0] is the root: no byte yet
  std::size_t size_ = 0;
};

// Looks up a string capability of a terminal description ("kf1", "kcuu1",
// "kUP5"); nullopt when the description has none.
using CapabilityLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The sequences the description tells (function keys with their shifted,
// control and alternate variants, cursor and editing keys, back-tab, keypad
// enter, backspace), followed by the common sequences.
SequenceTable sequence_table_from_description(const CapabilityLookup& lookup);

// Sequences that xterm-like, VT100/VT220 and Linux console terminals send:
// cursor keys in both cursor-key modes, editing keys, F1..F12 with the
// xterm modifier parameters, back-tab, the application keypad, and 7Fh as
// backspace. Terminal descriptions list the keypad-transmit forms only,
// while a terminal that was never switched to that mode sends the others.
SequenceTable common_sequence_table();

struct DecodedKey {
  console::KeyPress key;
  std::size_t length = 0;  // bytes of the input that belong to the key
};

// Decodes one key from the bytes a terminal sent. Any byte input is
// accepted; a non-empty input always gives a key of length 1 or more, and
// never the zero key (0, 0) that only Ctrl+Break produces on a PC.
class KeyDecoder {
 public:
  // A key is never longer; a reader stops collecting bytes there.
  static constexpr std::size_t max_key_length = 32;

  explicit KeyDecoder(SequenceTable table) : table_(std::move(table)) {}

  // Whether `bytes`, the start of one key as read so far, could continue
  // into a longer key, so that a reader should look for one more byte.
  bool wants_more(std::span<const std::uint8_t> bytes) const;

  // The first key of `bytes`. Bytes past its length belong to later keys.
  DecodedKey decode(std::span<const std::uint8_t> bytes) const;

 private:
  DecodedKey decode_escape(std::span<const std::uint8_t> bytes) const;

  SequenceTable table_;
};

// A terminal's input as the key reader sees it: bytes one at a time, and a
// way to give back bytes that turned out to belong to the next key.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // The next byte, waited for `timeout_ms` at most; nullopt when none came.
  virtual std::optional<std::uint8_t> next_byte(int timeout_ms) = 0;
  // Puts `bytes` back in front of the input, in their order.
  virtual void give_back(std::span<const std::uint8_t> bytes) = 0;
};

// Takes one key from `input`: its first byte at once, each further one
// within `sequence_wait_ms` while the decoder wants more. A byte that only
// showed where the key ends (after a malformed sequence) is given back, so
// the input loses exactly the key's bytes. nullopt when no byte came.
std::optional<console::KeyPress> take_key_from(KeyInput& input, const KeyDecoder& decoder,
                                               int sequence_wait_ms);

}  // namespace arcdemo::platform
