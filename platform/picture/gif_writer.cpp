#include "platform/picture/gif_writer.h"

#include <gif_lib.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace arcdemo::platform {

namespace {

// Indexes 0..15 are the palette; 16 marks a pixel that did not change.
constexpr int unchanged_index = 16;
constexpr int map_size = 32;

}  // namespace

struct GifWriter::Encoder {
  GifFileType* gif = nullptr;
};

GifWriter::GifWriter(const std::string& path, const graphics::Palette& palette, int delay_ms)
    : file_(path), encoder_(std::make_unique<Encoder>()), delay_cs_((delay_ms + 5) / 10) {
  if (file_.descriptor() < 0) {
    fail(file_.error());
    return;
  }
  const int descriptor = dup(file_.descriptor());
  int gif_error = 0;
  encoder_->gif = descriptor < 0 ? nullptr : EGifOpenFileHandle(descriptor, &gif_error);
  if (encoder_->gif == nullptr) {
    if (descriptor >= 0) close(descriptor);
    fail("cannot start the GIF encoder");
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
                  EGifPutScreenDesc(encoder_->gif, graphics::screen_width, graphics::screen_height,
                                    8, 0, map) == GIF_OK &&
                  // Loop for ever.
                  EGifPutExtensionLeader(encoder_->gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                  EGifPutExtensionBlock(encoder_->gif, 11, "NETSCAPE2.0") == GIF_OK &&
                  EGifPutExtensionBlock(encoder_->gif, 3, "\x01\x00\x00") == GIF_OK &&
                  EGifPutExtensionTrailer(encoder_->gif) == GIF_OK;
  GifFreeMapObject(map);
  if (!ok) fail("the GIF encoder failed");
}

GifWriter::~GifWriter() {
  if (encoder_ && encoder_->gif != nullptr) {
    int gif_error = 0;
    EGifCloseFile(encoder_->gif, &gif_error);
  }
}

void GifWriter::fail(const std::string& why) {
  if (error_.empty())
    error_ = why.rfind("cannot write", 0) == 0 ? why : "cannot write " + file_.path() + ": " + why;
}

void GifWriter::add_frame(const graphics::FrameBuffer& frame) {
  if (!error_.empty()) return;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_cs_;
  control.TransparentColor = previous_ ? unchanged_index : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  std::vector<GifPixelType> row(graphics::screen_width);
  bool ok = EGifPutExtension(encoder_->gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
            EGifPutImageDesc(encoder_->gif, 0, 0, graphics::screen_width, graphics::screen_height,
                             false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < graphics::screen_height; ++y) {
    for (int x = 0; x < graphics::screen_width; ++x) {
      const graphics::ColourIndex pixel = frame.at(x, y);
      row[static_cast<std::size_t>(x)] =
          previous_ && previous_->at(x, y) == pixel ? GifPixelType{unchanged_index} : pixel;
    }
    ok = EGifPutLine(encoder_->gif, row.data(), graphics::screen_width) == GIF_OK;
  }
  if (!ok) {
    fail("the GIF encoder failed");
    return;
  }
  if (!previous_) previous_ = std::make_unique<graphics::FrameBuffer>();
  *previous_ = frame;
}

bool GifWriter::finish() {
  if (encoder_->gif != nullptr) {
    int gif_error = 0;
    if (EGifCloseFile(encoder_->gif, &gif_error) != GIF_OK) fail("the GIF encoder failed");
    encoder_->gif = nullptr;
  }
  if (!error_.empty()) return false;
  if (!file_.commit()) {
    fail(file_.error());
    return false;
  }
  return true;
}

}  // namespace arcdemo::platform
