#pragma once
// Writes the accumulation of the picture as a looping, palette-indexed GIF,
// one frame per call of add_frame. Each frame after the first holds only the
// pixels that changed, the rest transparent over the frames before it.

#include <memory>
#include <string>

#include "graphics/frame_buffer.h"
#include "graphics/mode.h"
#include "platform/picture/atomic_file.h"

namespace arcdemo::platform {

class GifWriter {
 public:
  GifWriter(const std::string& path, const graphics::Palette& palette, int delay_ms);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  void add_frame(const graphics::FrameBuffer& frame);
  // Completes the file and renames it into place; false with error() set.
  bool finish();
  const std::string& error() const { return error_; }

 private:
  struct Encoder;
  void fail(const std::string& why);

  AtomicFile file_;
  std::unique_ptr<Encoder> encoder_;
  std::unique_ptr<graphics::FrameBuffer> previous_;
  int delay_cs_;
  std::string error_;
};

}  // namespace arcdemo::platform
