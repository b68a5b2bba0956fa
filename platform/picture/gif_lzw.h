#pragma once
// The LZW code stream of one GIF image, for symbols of `code_size` bits:
// the plain greedy coding of GIF (a clear code first, and again whenever the
// 4,095 codes are taken), found with a direct table instead of a hash, and
// with runs of one symbol taken whole: a frame of the accumulation is long
// runs of the transparent index between a few changed pixels. The stream
// comes out as GIF data sub-blocks: a length byte, then up to 255 bytes.

#include <cstdint>
#include <vector>

namespace arcdemo::platform {

class GifLzw {
 public:
  explicit GifLzw(int code_size);

  // Starts an image: the sub-blocks of the one before are dropped.
  void start();
  // Codes `count` copies of `symbol` next.
  void add_run(std::uint8_t symbol, std::size_t count);
  // Ends the image; its sub-blocks, each a length byte and its bytes.
  const std::vector<std::uint8_t>& finish();

 private:
  void put_byte(std::uint8_t byte);
  void emit(unsigned code);
  void clear_table();
  void add_code(unsigned prefix, unsigned symbol);

  unsigned code_size_;
  unsigned clear_code_;
  unsigned end_code_;
  // Code of (prefix code, symbol), valid when its generation is the current
  // one: a clear costs no sweep over the table.
  std::vector<std::uint32_t> table_;
  std::uint32_t generation_ = 0;
  // For each symbol, the codes of it repeated n times, n = 1 .. size - 1.
  std::vector<std::vector<std::uint16_t>> runs_;
  unsigned next_code_ = 0;
  unsigned width_ = 0;
  bool started_ = false;
  unsigned current_ = 0;         // the code of the string matched so far
  unsigned current_run_ = 0;     // its length when it is one symbol repeated, else 0
  unsigned current_symbol_ = 0;  // that symbol
  std::uint64_t bits_ = 0;
  unsigned bit_count_ = 0;
  std::vector<std::uint8_t> blocks_;
  std::size_t block_start_ = 0;  // where the length byte of the open block is
};

}  // namespace arcdemo::platform
