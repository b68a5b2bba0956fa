#pragma once
// One run of the program: every record of its state, owned by one object, so
// that two runs in one process never see each other.

#include <cstdint>

#include "console/host.h"
#include "console/keyboard.h"
#include "console/run_time.h"
#include "graphics/display.h"
#include "graphics/screen.h"
#include "numeric/engine.h"
#include "numeric/numbers.h"
#include "numeric/random.h"
#include "scene/scene.h"

namespace arcdemo::console {

struct ProgramServices {
  numeric::Engine& engine;
  graphics::Display& display;
  Keyboard& keyboard;
  Host& host;
  scene::SceneObserver* observer = nullptr;
};

class Program {
 public:
  explicit Program(ProgramServices services);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Prepares the run-time state and runs the scene; returns the exit status
  // once the program has ended in order or after an error.
  std::uint8_t start_program();

  // The most recent end (after start_program has returned).
  const ProgramEnd& end() const { return end_; }

  const graphics::GraphicsState& graphics() const { return graphics_; }
  const numeric::RandomState& random() const { return random_; }
  const RunTimeState& run_time_state() const { return run_time_state_; }
  const scene::SceneVariables& variables() const { return variables_; }
  graphics::Screen& screen() { return screen_; }
  numeric::Numbers& numbers() { return numbers_; }
  RunTime& run_time() { return run_time_; }

 private:
  ProgramServices services_;
  RunTimeState run_time_state_;
  graphics::GraphicsState graphics_;
  numeric::RandomState random_;
  scene::SceneVariables variables_;
  RunTime run_time_;
  numeric::Numbers numbers_;
  graphics::Screen screen_;
  ProgramEnd end_;
};

}  // namespace arcdemo::console
