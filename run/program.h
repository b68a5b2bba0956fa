#pragma once
// One run of the program: every record of its state, owned by one object, so
// that two runs in one process never see each other.

#include <cstdint>
#include <optional>

#include "console/host.h"
#include "console/keyboard.h"
#include "console/run_time.h"
#include "graphics/arc_drawing.h"
#include "graphics/display.h"
#include "graphics/screen.h"
#include "numeric/engine.h"
#include "numeric/numbers.h"
#include "numeric/random.h"
#include "scene/scene.h"

namespace arcdemo::run {

// The arithmetic units that start-up chooses from; the caller owns them.
// Both give the same results.
struct ArithmeticUnits {
  numeric::Engine* coprocessor = nullptr;  // the host's hardware unit; nullptr: none
  numeric::Engine* software = nullptr;     // software arithmetic; nullptr: none supplied
};

struct ProgramServices {
  ArithmeticUnits arithmetic;
  graphics::Display& display;
  console::Keyboard& keyboard;
  console::Host host;
  scene::SceneObserver* observer = nullptr;
};

class Program {
 public:
  explicit Program(ProgramServices services);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The program's entry: start-up, then the scene. Returns the exit status
  // once the program has ended, in order or after an error; an end asked for
  // by a termination signal raises that signal through the host first. Runs
  // once per Program, as a process runs once.
  std::uint8_t start_program();

  // The display can no longer show the mode, in mid-run (called from inside
  // the display library while start_program runs): the run ends as after
  // error 5, with its report and, on the terminal, the prompt; a pending
  // termination signal is then raised through the host. Returns the end; the
  // caller leaves the process from there and never goes back into the
  // display library. When the end was under way already (the display went
  // away while it was given back), that end completes instead, with its own
  // status and no report.
  console::ProgramEnd end_after_display_loss();

  // The end (after start_program has returned).
  const console::ProgramEnd& end() const { return end_; }

  const graphics::GraphicsState& graphics() const { return graphics_; }
  // Which path draws the arcs, chosen before start_program
  // (ArcDrawing::set_arc_path); every path gives the same picture.
  graphics::ArcDrawing& arc_drawing() { return arc_drawing_; }
  const numeric::RandomState& random() const { return random_; }
  const console::RunTimeState& run_time_state() const { return run_time_state_; }
  const scene::SceneVariables& variables() const { return variables_; }
  console::RunTime& run_time() { return run_time_; }
  // The arithmetic and the screen exist once start-up has installed the
  // arithmetic.
  numeric::Numbers& numbers() { return numbers_.value(); }
  graphics::Screen& screen() { return screen_.value(); }

 private:
  // Runs the step until the end it comes to, then raises the end's
  // termination signal, if any, through the host.
  template <typename Step>
  const console::ProgramEnd& run_until_end(Step step);
  [[noreturn]] void start_up();
  numeric::Engine* choose_engine();
  void write_output(std::string_view bytes);

  ProgramServices services_;
  console::RunTimeState run_time_state_;
  graphics::GraphicsState graphics_;
  graphics::ArcDrawing arc_drawing_;
  numeric::RandomState random_;
  scene::SceneVariables variables_;
  console::RunTime run_time_;
  std::optional<numeric::Numbers> numbers_;
  std::optional<graphics::Screen> screen_;
  console::ProgramEnd end_;
};

}  // namespace arcdemo::run
