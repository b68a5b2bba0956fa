#pragma once
// Writes a frame buffer as a palette PNG, each pixel scaled to a KxK block.
// The file goes where the OutputFile says: replaced whole, or written in
// place.

#include <string>

#include "graphics/frame_buffer.h"
#include "graphics/mode.h"
#include "platform/picture/output_file.h"

namespace arcdemo::platform {

struct PngResult {
  bool ok = false;
  std::string failure;  // why it failed, naming the file
};

PngResult write_png(OutputFile& output, const graphics::FrameBuffer& frame_buffer,
                    const graphics::Palette& palette, int scale);

}  // namespace arcdemo::platform
