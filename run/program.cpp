#include "run/program.h"

#include <span>
#include <string>
#include <vector>

#include "console/messages.h"
#include "console/start_up.h"

namespace arcdemo::run {

using namespace console;

Program::Program(ProgramServices services)
    : services_(services),
      run_time_(run_time_state_, graphics_, services.display, services.keyboard, services.host) {}

template <typename Step>
const ProgramEnd& Program::run_until_end(Step step) {
  try {
    step();
  } catch (const ProgramEnd& end) {
    end_ = end;
  }
  if (end_.signal != 0) services_.host.signals.raise_termination_signal(end_.signal);
  return end_;
}

std::uint8_t Program::start_program() {
  return run_until_end([this] { start_up(); }).exit_status;
}

ProgramEnd Program::end_after_display_loss() {
  if (run_time_.ending()) return run_until_end([this] { run_time_.complete_end(); });
  return run_until_end([this] { run_time_.raise_error(numeric::error::illegal_function_call); });
}

void Program::write_output(std::string_view bytes) {
  services_.host.streams.write_output(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Software arithmetic runs on the software unit, the coprocessor's on the
// host's hardware unit; a missing one is a start-up failure.
numeric::Engine* Program::choose_engine() {
  const ArithmeticUnits& units = services_.arithmetic;
  return run_time_state_.software_arithmetic ? units.software : units.coprocessor;
}

void Program::start_up() {
  const Host& host = services_.host;
  RunTimeState& state = run_time_state_;
  // What the system and the firmware would report.
  const MachineFacts machine = host.environment.machine_facts();

  // Nothing is saved yet, so R6004 ends at once.
  switch (judge_system_version(machine.system_version)) {
    case VersionVerdict::return_at_once:
      throw ProgramEnd{};
    case VersionVerdict::too_old:
      run_time_.raise_error(error::system_too_old);
    case VersionVerdict::accepted:
      break;
  }

  // The data area: the host gives the program its memory as it needs it,
  // so there is no block to lay out or shrink.

  variables_ = {};
  state = {};
  // Registered first, so that every end from here on runs it; it puts back
  // only what has been saved by then.
  run_time_.register_shut_down();

  const std::vector<std::string> environment = host.environment.environment();
  if (const auto no87 = find_no87(environment)) {
    if (!no87->empty()) {
      write_output(*no87);
      write_output("\r\n");
    }
    state.software_arithmetic = true;
  } else {
    state.software_arithmetic = !machine.coprocessor_listed;
  }
  numeric::Engine* engine = choose_engine();
  // A listed coprocessor that the host cannot give, or no unit at all.
  if (engine == nullptr) run_time_.raise_error(error::floating_point_not_loaded);

  numbers_.emplace(*engine, run_time_);
  numbers_->reset_arithmetic();
  // A unit that does not take the control state cannot give the system's
  // results: the floating-point support is not loaded.
  if (engine->control_word() != numeric::run_time_control_word ||
      !engine->control_word_in_effect()) {
    engine->shut_down();
    run_time_.raise_error(error::floating_point_not_loaded);
  }
  run_time_.attach_arithmetic(*numbers_);
  screen_.emplace(graphics_, arc_drawing_, *numbers_, services_.display, run_time_);
  state.coprocessor_type = state.software_arithmetic ? coprocessor::none : coprocessor::i387;

  host.signals.install_handlers();
  state.saved.handlers = true;
  state.enhanced_keyboard =
      enhanced_keyboard_present(machine.machine_model, services_.keyboard.enhanced());
  // The display is not asked anything here: it keeps the start-up screen
  // until the scene selects its own. The console is the terminal the
  // program was started from.
  state.input_is_console = host.streams.input_is_terminal();
  state.output_is_console = host.streams.output_is_terminal();
  // Break checking saved, then switched off: the terminal in key mode.
  host.key_mode.save_terminal_settings();
  state.saved.break_checking = true;
  host.key_mode.enter_key_mode();
  run_time_.texts().release_all();
  numbers_->reset_arithmetic();
  state.error_code = 0;
  state.exit_code = 0;

  state.prepared = true;
  scene::SceneContext context{variables_, *numbers_, random_,
                              *screen_,   run_time_, services_.observer};
  scene::run_scene(context);
}

}  // namespace arcdemo::run
