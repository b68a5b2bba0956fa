/*
 * ProgramRun owns the engines, display, keyboard and host, and its constructor passes them to a
 * Program, leaving them all public for a test to reach.
 */
#pragma once
// A whole program run on a display in memory with a scripted keyboard.

#include <cstdint>
#include <memory>

#include "numeric/hardware_engine.h"
#include "numeric/software_engine.h"
#include "platform/in_memory/headless_display.h"
#include "platform/in_memory/memory_host.h"
#include "platform/in_memory/scripted_keyboard.h"
#include "run/program.h"
#include "tests/support/golden.h"

namespace arcdemo::tests {

template <typename DisplayType = platform::HeadlessDisplay>
struct ProgramRun {
  // The engines go in as raw pointers, hardware first, and stay owned here; a null observer is
  // passed on unchanged.
  explicit ProgramRun(scene::SceneObserver* observer = nullptr)
      : program(std::make_unique<run::Program>(run::ProgramServices{
            {hardware.get(), software.get()}, display, keyboard, host.services(), observer})) {}

  std::unique_ptr<numeric::Engine> hardware = numeric::make_hardware_engine();
  std::unique_ptr<numeric::Engine> software = numeric::make_software_engine();
  DisplayType display;
  platform::ScriptedKeyboard keyboard;
  platform::MemoryHost host;
  // Must stay last: members initialize in declaration order, so the services exist before it and
  // outlive it.
  std::unique_ptr<run::Program> program;
};

}  // namespace arcdemo::tests
