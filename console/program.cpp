/*
 * Builds one run's state, arithmetic, screen and run-time around the caller's services, then runs
 * the scene until it returns or a thrown ProgramEnd brings the exit status.
 */
#include "console/program.h"

namespace arcdemo::console {

Program::Program(ProgramServices services)
    : services_(services),
      run_time_(run_time_state_, graphics_, services.display, services.keyboard, services.host),
      numbers_(services.engine, run_time_),
      screen_(graphics_, numbers_, services.display, run_time_) {}

std::uint8_t Program::start_program() {
  run_time_state_.input_is_console = services_.host.input_is_console();
  run_time_state_.output_is_console = services_.host.output_is_console();
  numbers_.reset_arithmetic();
  scene::SceneContext context{variables_, numbers_,  random_,
                              screen_,    run_time_, services_.observer};
  try {
    scene::run_scene(context);
  } catch (const ProgramEnd& end) {
    end_ = end;
  }
  // A scene that returns without throwing leaves end_ unchanged, so a first run gives 0.
  return end_.exit_status;
}

}  // namespace arcdemo::console
