// Feeds arbitrary bytes to the terminal key decoder, as the terminal's input
// would arrive. Every key must consume at least one byte and no more than
// were given, must not be empty, and the key reader, taking bytes one at a
// time from an input that has them all, must give the same key and leave
// the rest of the input readable and unchanged.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "fuzz/check.h"
#include "platform/posix/terminal_keys.h"
#include "platform/posix/terminfo_keys.h"

namespace {

using arcdemo::platform::KeyDecoder;

// The fuzzer's input as a terminal queue: read from the front, bytes given
// back go in front again.
class QueuedInput final : public arcdemo::platform::KeyInput {
 public:
  explicit QueuedInput(std::span<const std::uint8_t> bytes)
      : queue_(bytes.rbegin(), bytes.rend()) {}
  std::optional<std::uint8_t> next_byte(int) override {
    if (queue_.empty()) return std::nullopt;
    const std::uint8_t byte = queue_.back();
    queue_.pop_back();
    return byte;
  }
  void give_back(std::span<const std::uint8_t> bytes) override {
    queue_.insert(queue_.end(), bytes.rbegin(), bytes.rend());
  }
  // Whether the queue is `expected`: as long, and the same where a key's
  // bytes could have been given back (the bytes beyond were never read).
  bool holds(std::span<const std::uint8_t> expected) const {
    if (queue_.size() != expected.size()) return false;
    const std::size_t front = std::min(expected.size(), KeyDecoder::max_key_length);
    return std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(front),
                      queue_.rbegin());
  }

 private:
  std::vector<std::uint8_t> queue_;  // the front of the queue last
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The xterm description when the machine has one, else the common sequence table.
  static const KeyDecoder decoder(arcdemo::platform::load_sequence_table("xterm", -1));
  std::span<const std::uint8_t> rest(data, size);
  QueuedInput input(rest);
  while (!rest.empty()) {
    const auto decoded = decoder.decode(rest);
    check(decoded.length >= 1);
    check(decoded.length <= rest.size());
    check(decoded.length <= KeyDecoder::max_key_length || decoded.length == 1);
    check(decoded.key.character != 0 || decoded.key.scan != 0 || rest[0] == 0);

    const std::optional<arcdemo::console::KeyPress> taken =
        arcdemo::platform::take_key_from(input, decoder, 0);
    check(taken.has_value() && *taken == decoded.key);
    rest = rest.subspan(decoded.length);
    check(input.holds(rest));
  }
  check(!arcdemo::platform::take_key_from(input, decoder, 0).has_value());
  return 0;
}
