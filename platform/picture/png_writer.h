#pragma once
// Writes a frame buffer as a palette PNG, each pixel scaled to a KxK block.
// The file is written beside its final name and renamed into place, so an
// existing file is never left half-written.

#include <string>

#include "graphics/frame_buffer.h"
#include "graphics/mode.h"

namespace arcdemo::platform {

struct PngResult {
  bool ok = false;
  std::string message;  // why it failed, naming the file
};

PngResult write_png(const std::string& path, const graphics::FrameBuffer& frame_buffer,
                    const graphics::Palette& palette, int scale);

}  // namespace arcdemo::platform
