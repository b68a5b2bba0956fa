#pragma once
// The run of the renderer: the program on a display in memory, its picture
// taken after the chosen sweep and, when asked, its accumulation written as
// an animated GIF.

#include <memory>
#include <string>
#include <vector>

#include "graphics/frame_buffer.h"

namespace arcdemo::platform {

enum class ArithmeticChoice { as_the_program_chooses, hardware, software };

struct PictureRequest {
  int sweeps = 120;  // 0: the dots alone
  ArithmeticChoice arithmetic = ArithmeticChoice::as_the_program_chooses;
  // The environment the run's start-up sees (NO87 selects software).
  std::vector<std::string> environment;
  // Not empty: the animated GIF to write, a frame after the dots and after
  // each sweep up to the chosen one.
  // "-" is standard output.
  std::string gif_path;
  int gif_delay_ms = 80;
  int gif_scale = 1;  // each pixel a KxK block
};

struct PictureResult {
  // The picture after the chosen sweep; nullptr when the run failed.
  std::unique_ptr<graphics::FrameBuffer> picture;
  // Why there is no picture or no GIF, in a few words; empty when all went well.
  std::string failure;
};

PictureResult take_picture(const PictureRequest& request);

}  // namespace arcdemo::platform
