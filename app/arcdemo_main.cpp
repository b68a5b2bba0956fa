// arcdemo: the demonstration in a desktop window. It reads no arguments.
// The keyboard is the window's keys and, when standard input is the
// terminal, the terminal's keys; with ARCDEMO_KEYS=window the window's alone,
// standard input not read.

#include <memory>

#include "numeric/hardware_engine.h"
#include "numeric/software_engine.h"
#include "platform/posix/posix_host.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/signals.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/posix/terminal.h"
#include "platform/presentation/environment_settings.h"
#include "platform/window/display_loss.h"
#include "platform/window/merged_keyboard.h"
#include "platform/window/sdl_window.h"
#include "platform/window/terminal_pacing_watch.h"
#include "platform/window/window_wait.h"
#include "platform/window/x11_connection.h"
#include "run/program.h"
#include "scene/scene.h"

int main() {
  using namespace arcdemo;
  // Before anything opens a file.
  const platform::ClosedStandardDescriptors closed = platform::fill_closed_standard_descriptors();
  const platform::ParsedKeySource key_source =
      platform::parse_key_source(platform::process_environment);
  const platform::StandardInputUse input_use = key_source.window_alone
                                                   ? platform::StandardInputUse::not_read
                                                   : platform::StandardInputUse::read;
  platform::PosixHost host(closed, input_use);
  const platform::ParsedWindowSettings parsed_settings =
      platform::parse_window_settings(platform::process_environment);
  for (const auto& line : parsed_settings.warnings) platform::write_error_line(line);
  for (const auto& line : key_source.warnings) platform::write_error_line(line);
  platform::WindowSettings settings = parsed_settings.settings;
  settings.operations_per_sweep = scene::arcs_per_sweep;
  platform::SdlWindow window(settings);
  platform::WindowWait window_wait(window);
  host.streams.look_after_while_waiting(&window_wait);
  const std::unique_ptr<console::Keyboard> terminal_keys =
      platform::standard_input_keyboard(input_use);
  platform::TerminalPacingWatch pacing_watch(terminal_keys.get());
  window.set_pacing_watch(&pacing_watch);
  // A prompt gives up its wait on a termination request, and in the
  // background, where the terminal's keys cannot be read.
  platform::MergedKeyboard keyboard(window, terminal_keys.get(), [] {
    return platform::pending_termination() != 0 || platform::terminal_job_in_the_background();
  });

  const auto hardware = numeric::make_hardware_engine();
  const auto software = numeric::make_software_engine();
  const auto program = std::make_unique<run::Program>(run::ProgramServices{
      {hardware.get(), software.get()}, window, keyboard, host.services(), nullptr});

  platform::set_display_lost_action(
      platform::DisplayLossEnding([&window] { window.forget_display(); }, *program));
  const int status = program->start_program();
  platform::set_display_lost_action({});
  return status;
}
