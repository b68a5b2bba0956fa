#pragma once
// A whole program run on a display in memory with a scripted keyboard.

#include <cstdint>
#include <memory>

#include "numeric/hardware_engine.h"
#include "numeric/soft_engine.h"
#include "platform/headless_display.h"
#include "platform/memory_host.h"
#include "platform/scripted_keyboard.h"
#include "run/program.h"

namespace arcdemo::testing {

template <typename DisplayType = platform::HeadlessDisplay>
struct ProgramRun {
  explicit ProgramRun(scene::SceneObserver* observer = nullptr)
      : program(std::make_unique<run::Program>(run::ProgramServices{
            {hardware.get(), software.get()}, display, keyboard, host.services(), observer})) {}

  std::unique_ptr<numeric::Engine> hardware = numeric::make_hardware_engine();
  std::unique_ptr<numeric::Engine> software = numeric::make_software_engine();
  DisplayType display;
  platform::ScriptedKeyboard keyboard;
  platform::MemoryHost host;
  std::unique_ptr<run::Program> program;
};

inline std::uint64_t count_colour(const graphics::FrameBuffer& frame,
                                  graphics::ColourIndex colour) {
  std::uint64_t count = 0;
  for (const auto pixel : frame.pixels) count += pixel == colour ? 1u : 0u;
  return count;
}

// FNV-1a over the colour indexes, row by row.
inline std::uint64_t checksum(const graphics::FrameBuffer& frame) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const auto pixel : frame.pixels) {
    hash ^= pixel;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

}  // namespace arcdemo::testing
