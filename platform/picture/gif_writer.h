#pragma once
// Writes the accumulation of the picture as a looping, palette-indexed GIF,
// one frame per call of add_frame, each pixel scaled to a KxK block. Each
// frame after the first covers only the rectangle that bounds the pixels
// changed since the frame before, its unchanged pixels transparent over the
// frames before it. The file is made in memory and written by the
// OutputFile when it is complete.

#include <memory>
#include <string>

#include "graphics/frame_buffer.h"
#include "graphics/mode.h"
#include "platform/picture/output_file.h"

namespace arcdemo::platform {

class GifWriter {
 public:
  GifWriter(OutputFile& output, const graphics::Palette& palette, int delay_ms, int scale);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  void add_frame(const graphics::FrameBuffer& frame);
  // Completes the file and writes it; false with error() set.
  bool finish();
  const std::string& failure() const { return failure_; }

 private:
  struct Encoder;
  void fail(const std::string& why);

  OutputFile& output_;
  std::unique_ptr<Encoder> encoder_;
  std::unique_ptr<graphics::FrameBuffer> previous_;
  int delay_cs_;
  int scale_;
  std::string failure_;
};

}  // namespace arcdemo::platform
