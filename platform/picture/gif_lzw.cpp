#include "platform/picture/gif_lzw.h"

#include <algorithm>

namespace arcdemo::platform {

namespace {

// The largest code; when the next would be it, the table starts again.
constexpr unsigned last_code = 4095;
constexpr unsigned code_bits = 12;

// Where the code of (prefix, symbol) is kept: by symbol first, so that a
// run's steps, all with the one symbol, stay in a few pages of the table.
std::size_t slot(unsigned prefix, unsigned symbol) {
  return static_cast<std::size_t>(symbol) << code_bits | prefix;
}

}  // namespace

GifLzw::GifLzw(int code_size)
    : code_size_(static_cast<unsigned>(code_size)),
      clear_code_(1u << code_size_),
      end_code_(clear_code_ + 1),
      table_(static_cast<std::size_t>(last_code + 1) << code_size_),
      runs_(clear_code_) {
  for (auto& run : runs_) run.reserve(last_code + 1);
}

void GifLzw::clear_table() {
  if (++generation_ == (1u << (32 - code_bits))) {
    std::fill(table_.begin(), table_.end(), 0u);
    generation_ = 1;
  }
  next_code_ = end_code_ + 1;
  width_ = code_size_ + 1;
  for (unsigned symbol = 0; symbol < runs_.size(); ++symbol) {
    runs_[symbol].assign(2, static_cast<std::uint16_t>(symbol));  // [1]: the symbol alone
  }
}

void GifLzw::start() {
  blocks_.assign(1, 0);
  block_start_ = 0;
  bits_ = 0;
  bit_count_ = 0;
  started_ = false;
  current_run_ = 0;
  clear_table();
  emit(clear_code_);
}

void GifLzw::put_byte(std::uint8_t byte) {
  if (blocks_.size() - block_start_ == 256) {
    block_start_ = blocks_.size();
    blocks_.push_back(0);
  }
  blocks_.push_back(byte);
  ++blocks_[block_start_];
}

void GifLzw::emit(unsigned code) {
  bits_ |= static_cast<std::uint64_t>(code) << bit_count_;
  bit_count_ += width_;
  for (; bit_count_ >= 8; bit_count_ -= 8, bits_ >>= 8) put_byte(static_cast<std::uint8_t>(bits_));
  // The decoder widens its codes once the next one it will make no longer
  // fits; the coder does so at the same moment.
  if (next_code_ >= (1u << width_) && width_ < code_bits) ++width_;
}

// After the string of `prefix` was emitted: its extension by `symbol` gets
// the next code, or the table starts again when none is left.
void GifLzw::add_code(unsigned prefix, unsigned symbol) {
  if (next_code_ >= last_code) {
    emit(clear_code_);
    clear_table();
    return;
  }
  table_[slot(prefix, symbol)] = generation_ << code_bits | next_code_;
  std::vector<std::uint16_t>& run = runs_[symbol];
  if (current_run_ != 0 && current_symbol_ == symbol && current_run_ + 1 == run.size()) {
    run.push_back(static_cast<std::uint16_t>(next_code_));
  }
  ++next_code_;
}

void GifLzw::add_run(std::uint8_t symbol, std::size_t count) {
  if (count == 0) return;
  if (!started_) {
    current_ = symbol;
    current_run_ = 1;
    current_symbol_ = symbol;
    started_ = true;
    --count;
  }
  while (count > 0) {
    if (current_run_ != 0 && current_symbol_ == symbol) {
      // The match grows as far as the table's longest run of the symbol;
      // then the greedy coding emits it and starts again from the symbol.
      const std::vector<std::uint16_t>& run = runs_[symbol];
      const std::size_t taken = std::min(run.size() - 1 - current_run_, count);
      current_run_ += static_cast<unsigned>(taken);
      current_ = run[current_run_];
      count -= taken;
      if (count == 0) break;
      emit(current_);
      add_code(current_, symbol);
      current_ = symbol;
      current_run_ = 1;
      --count;
      continue;
    }
    // Not a run of this symbol: the table is followed while it knows the
    // string, in locals, since each step waits for the one before.
    const std::uint32_t* table = table_.data();
    const std::uint32_t generation = generation_;
    unsigned code = current_;
    std::size_t left = count;
    while (left > 0) {
      const std::uint32_t entry = table[slot(code, symbol)];
      if (entry >> code_bits != generation) break;
      code = entry & last_code;
      --left;
    }
    if (left != count) current_run_ = 0;
    current_ = code;
    count = left;
    if (count == 0) break;
    emit(current_);
    add_code(current_, symbol);
    current_ = symbol;
    current_run_ = 1;
    current_symbol_ = symbol;
    --count;
  }
}

const std::vector<std::uint8_t>& GifLzw::finish() {
  if (started_) emit(current_);
  emit(end_code_);
  if (bit_count_ > 0) put_byte(static_cast<std::uint8_t>(bits_));
  bits_ = 0;
  bit_count_ = 0;
  return blocks_;
}

}  // namespace arcdemo::platform
