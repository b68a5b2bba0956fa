// Feeds arbitrary bytes to the terminal key decoder, as the terminal's input
// would arrive. Every key must consume at least one byte and no more than
// were given, must not be empty, and reading the same bytes one at a time
// (stopping when the decoder wants no more) must give the same first key.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "fuzz/check.h"
#include "platform/terminal_keys.h"

namespace {

using arcdemo::platform::KeyDecoder;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The xterm description when the machine has one, else the common table.
  static const KeyDecoder decoder(arcdemo::platform::load_key_table("xterm", -1));
  std::span<const std::uint8_t> rest(data, size);
  while (!rest.empty()) {
    const auto decoded = decoder.decode(rest);
    check(decoded.length >= 1);
    check(decoded.length <= rest.size());
    check(decoded.length <= KeyDecoder::max_key_length || decoded.length == 1);
    check(decoded.key.character != 0 || decoded.key.scan != 0 || rest[0] == 0);

    // The reader's way: one byte more while the decoder asks for it.
    std::size_t read = 1;
    while (read < rest.size() && read < KeyDecoder::max_key_length &&
           decoder.wants_more(rest.first(read))) {
      ++read;
    }
    const auto by_reader = decoder.decode(rest.first(read));
    check(by_reader.key == decoded.key);
    check(by_reader.length == decoded.length);
    rest = rest.subspan(decoded.length);
  }
  return 0;
}
