// arcdemo: the demonstration in a desktop window. It reads no arguments.
// The keyboard is the window's keys and, when standard input is the
// terminal, the terminal's keys.

#include <unistd.h>

#include <iostream>
#include <memory>

#include "console/program.h"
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

int main() {
  using namespace arcdemo;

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
  const auto program = std::make_unique<console::Program>(console::ProgramServices{
      {hardware.get(), software.get()}, window, keyboard, host, nullptr});
  return program->start_program();
}
