#include "platform/picture/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/picture/gif_lzw.h"
#include "platform/presentation/pixel_rect.h"

namespace arcdemo::platform {

namespace {

// Indexes 0..15 are the palette; 16 marks a pixel that did not change.
constexpr int unchanged_index = 16;
constexpr int map_size = 32;

const graphics::ColourIndex* row_of(const graphics::FrameBuffer& frame, int y) {
  return frame.pixels.data() + static_cast<std::size_t>(y) * graphics::screen_width;
}

// Eight pixels at a time, since changes are few.
bool same_eight(const graphics::ColourIndex* a, const graphics::ColourIndex* b) {
  std::uint64_t left = 0;
  std::uint64_t right = 0;
  std::memcpy(&left, a, 8);
  std::memcpy(&right, b, 8);
  return left == right;
}

// The first x in [x, end) where the rows differ, `end` when none does.
int next_change(const graphics::ColourIndex* before, const graphics::ColourIndex* now, int x,
                int end) {
  while (x + 8 <= end && same_eight(before + x, now + x)) x += 8;
  while (x < end && before[x] == now[x]) ++x;
  return x;
}

// The last x in [start, end) where the rows differ, start - 1 when none does.
int last_change(const graphics::ColourIndex* before, const graphics::ColourIndex* now, int start,
                int end) {
  while (end - 8 >= start && same_eight(before + end - 8, now + end - 8)) end -= 8;
  while (end > start && before[end - 1] == now[end - 1]) --end;
  return end - 1;
}

// The rectangle that bounds the pixels of `now` that differ from `before`;
// empty when none does.
PixelRect changed(const graphics::FrameBuffer& before, const graphics::FrameBuffer& now) {
  int left = graphics::screen_width;
  int top = graphics::screen_height;
  int right = 0;
  int bottom = 0;
  for (int y = 0; y < graphics::screen_height; ++y) {
    const graphics::ColourIndex* old_row = row_of(before, y);
    const graphics::ColourIndex* new_row = row_of(now, y);
    if (std::memcmp(old_row, new_row, graphics::screen_width) == 0) continue;
    // Only the pixels that could widen the rectangle are looked at.
    left = next_change(old_row, new_row, 0, left);
    right = std::max(right, last_change(old_row, new_row, right, graphics::screen_width) + 1);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (right <= left) return {};
  return {left, top, right - left, bottom - top};
}

// A run of one symbol in a row of a frame.
struct Piece {
  std::uint8_t symbol;
  std::size_t length;
};

}  // namespace

struct GifWriter::Encoder {
  GifFileType* gif = nullptr;
  // The colour map's 32 entries make the codes 5 bits wide.
  GifLzw lzw{5};
  std::vector<Piece> pieces;        // one row of a frame
  std::vector<std::uint8_t> bytes;  // the file so far
  bool out_of_memory = false;

  static int append(GifFileType* gif, const GifByteType* data, int length) {
    auto& encoder = *static_cast<Encoder*>(gif->UserData);
    try {
      encoder.bytes.insert(encoder.bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
      encoder.out_of_memory = true;
      return 0;
    }
    return length;
  }

  // Why the last call failed.
  std::string reason(int gif_error) const {
    if (out_of_memory) return "out of memory";
    const char* text = GifErrorString(gif_error);
    return text != nullptr ? text : "the GIF encoder failed";
  }
};

GifWriter::GifWriter(OutputFile& output, const graphics::Palette& palette, int delay_ms, int scale)
    : output_(output),
      encoder_(std::make_unique<Encoder>()),
      delay_cs_((delay_ms + 5) / 10),
      scale_(scale) {
  if (!output_.failure().empty()) {
    fail(output_.failure());
    return;
  }
  int gif_error = 0;
  encoder_->gif = EGifOpen(encoder_.get(), Encoder::append, &gif_error);
  if (encoder_->gif == nullptr) {
    fail(encoder_->reason(gif_error));
    return;
  }
  std::array<GifColorType, map_size> colours{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const graphics::Rgb8 rgb = graphics::to_8_bit(palette[i]);
    colours[i] = {rgb.r, rgb.g, rgb.b};
  }
  ColorMapObject* map = GifMakeMapObject(map_size, colours.data());
  EGifSetGifVersion(encoder_->gif, true);
  const bool ok = map != nullptr &&
                  EGifPutScreenDesc(encoder_->gif, graphics::screen_width * scale_,
                                    graphics::screen_height * scale_, 8, 0, map) == GIF_OK &&
                  // Loop for ever.
                  EGifPutExtensionLeader(encoder_->gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                  EGifPutExtensionBlock(encoder_->gif, 11, "NETSCAPE2.0") == GIF_OK &&
                  EGifPutExtensionBlock(encoder_->gif, 3, "\x01\x00\x00") == GIF_OK &&
                  EGifPutExtensionTrailer(encoder_->gif) == GIF_OK;
  GifFreeMapObject(map);
  if (!ok) fail(encoder_->reason(map == nullptr ? E_GIF_ERR_NOT_ENOUGH_MEM : encoder_->gif->Error));
}

GifWriter::~GifWriter() {
  if (encoder_ && encoder_->gif != nullptr) {
    int gif_error = 0;
    EGifCloseFile(encoder_->gif, &gif_error);
  }
}

void GifWriter::fail(const std::string& why) {
  if (failure_.empty())
    failure_ = why.rfind("cannot write", 0) == 0
                   ? why
                   : "cannot write " + output_.shown_path() + ": " + why;
}

void GifWriter::add_frame(const graphics::FrameBuffer& frame) {
  if (!failure_.empty()) return;
  const PixelRect box = previous_
                            ? changed(*previous_, frame)
                            : PixelRect{0, 0, graphics::screen_width, graphics::screen_height};
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_cs_;
  control.TransparentColor = previous_ ? unchanged_index : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  // A frame that changes nothing still takes its delay: one transparent
  // pixel.
  const int width = box.empty() ? 1 : box.width;
  const int height = box.empty() ? 1 : box.height;
  GifFileType* gif = encoder_->gif;
  bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
            EGifPutImageDesc(gif, box.x * scale_, box.y * scale_, width * scale_, height * scale_,
                             false, nullptr) == GIF_OK;
  GifLzw& lzw = encoder_->lzw;
  const auto scale = static_cast<std::size_t>(scale_);
  if (ok) lzw.start();
  if (ok && box.empty()) lzw.add_run(unchanged_index, scale * scale);
  std::vector<Piece>& pieces = encoder_->pieces;
  for (int y = box.y; ok && !box.empty() && y < box.bottom(); ++y) {
    // The row as runs: of the unchanged index, and of one changed colour.
    pieces.clear();
    const graphics::ColourIndex* pixels = row_of(frame, y);
    const graphics::ColourIndex* before = previous_ ? row_of(*previous_, y) : nullptr;
    for (int x = box.x; x < box.right();) {
      if (before != nullptr) {
        const int change = next_change(before, pixels, x, box.right());
        if (change > x) pieces.push_back({unchanged_index, static_cast<std::size_t>(change - x)});
        x = change;
        if (x == box.right()) break;
      }
      const graphics::ColourIndex colour = pixels[x];
      int end = x + 1;
      while (end < box.right() && pixels[end] == colour &&
             (before == nullptr || before[end] != colour)) {
        ++end;
      }
      pieces.push_back({colour, static_cast<std::size_t>(end - x)});
      x = end;
    }
    // Each pixel a scale-wide run, each row repeated scale times.
    for (std::size_t repeat = 0; repeat < scale; ++repeat) {
      for (const Piece& piece : pieces) lzw.add_run(piece.symbol, piece.length * scale);
    }
  }
  // The image's codes go to giflib as they are: its own coder, with a hash
  // for every pixel, was most of the GIF's time (bench/render_figures.py,
  // against the build before this coder).
  if (ok) {
    const std::vector<std::uint8_t>& blocks = encoder_->lzw.finish();
    for (std::size_t at = 0; ok && at < blocks.size(); at += blocks[at] + 1u) {
      ok = (at == 0 ? EGifPutCode(gif, 5, &blocks[at]) : EGifPutCodeNext(gif, &blocks[at])) ==
           GIF_OK;
    }
    ok = ok && EGifPutCodeNext(gif, nullptr) == GIF_OK;
  }
  if (!ok) {
    fail(encoder_->reason(gif->Error));
    return;
  }
  try {
    if (!previous_) previous_ = std::make_unique<graphics::FrameBuffer>();
  } catch (const std::bad_alloc&) {
    fail("out of memory");
    return;
  }
  *previous_ = frame;
}

bool GifWriter::finish() {
  if (encoder_->gif != nullptr) {
    int gif_error = 0;
    if (EGifCloseFile(encoder_->gif, &gif_error) != GIF_OK) fail(encoder_->reason(gif_error));
    encoder_->gif = nullptr;
  }
  if (!failure_.empty()) return false;
  if (!output_.write(encoder_->bytes)) {
    fail(output_.failure());
    return false;
  }
  return true;
}

}  // namespace arcdemo::platform
