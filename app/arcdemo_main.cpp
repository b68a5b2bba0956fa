// arcdemo: the demonstration in a desktop window. It reads no arguments.
// The keyboard is the window's keys and, when standard input is the
// terminal, the terminal's keys.

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "numeric/hardware_engine.h"
#include "numeric/soft_engine.h"
#include "platform/environment_settings.h"
#include "platform/merged_keyboard.h"
#include "platform/posix_host.h"
#include "platform/posix_io.h"
#include "platform/sdl_window.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/terminal_keys.h"
#include "platform/x11_connection.h"
#include "run/program.h"

namespace {

using namespace arcdemo;

// What the display-lost action needs. Xlib calls that action with no
// context of its own, so the one run of this process is reachable here.
struct DisplayLossContext {
  platform::SdlWindow& window;
  run::Program& program;
  console::Host& host;
};
DisplayLossContext* display_loss_context = nullptr;

// The display can no longer show the mode: the run ends as after error 5,
// with its report and, on the terminal, the prompt. Xlib's handler must not
// return into Xlib, so the end happens here and the process leaves from it.
void end_after_display_loss() {
  DisplayLossContext* context = display_loss_context;
  if (context == nullptr) return;
  display_loss_context = nullptr;
  context->window.forget_display();
  try {
    context->program.run_time().raise_error(numeric::error::illegal_function_call);
  } catch (const console::ProgramEnd& end) {
    if (end.signal != 0) context->host.raise_termination_signal(end.signal);
    // The end's own steps are done. The display libraries' exit handlers
    // would talk to the broken connection again, so none of them runs.
    _exit(end.exit_status);
  }
}

}  // namespace

int main() {
  platform::PosixHost host;
  platform::SdlWindow window(platform::window_settings_from_environment(std::cerr));
  std::unique_ptr<platform::TerminalKeyboard> terminal_keys;
  if (platform::stdin_is_terminal()) {
    terminal_keys = std::make_unique<platform::TerminalKeyboard>(
        STDIN_FILENO, platform::KeyDecoder(platform::load_key_table(nullptr, STDIN_FILENO)));
  }
  platform::MergedKeyboard keyboard(window, terminal_keys.get(),
                                    [] { return platform::pending_termination() != 0; });

  const auto hardware = numeric::make_hardware_engine();
  const auto software = numeric::make_software_engine();
  const auto program = std::make_unique<run::Program>(
      run::ProgramServices{{hardware.get(), software.get()}, window, keyboard, host, nullptr});

  DisplayLossContext context{window, *program, host};
  display_loss_context = &context;
  platform::set_display_lost_action(end_after_display_loss);
  const int status = program->start_program();
  display_loss_context = nullptr;
  return status;
}
