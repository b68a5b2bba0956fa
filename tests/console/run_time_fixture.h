#pragma once
// A run-time on memory fakes, prepared as if start-up had just entered the
// scene: console input and output, an enhanced keyboard, the arithmetic
// installed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "console/run_time.h"
#include "numeric/hardware_engine.h"
#include "numeric/numbers.h"
#include "platform/in_memory/headless_display.h"
#include "platform/in_memory/memory_host.h"
#include "platform/in_memory/scripted_keyboard.h"
#include "tests/support/host_engine.h"

namespace arcdemo::tests {

inline std::string bytes_of(const console::Text& text) {
  return {text.view().begin(), text.view().end()};
}

class RunTimeFixture : public ::testing::Test {
 protected:
  RunTimeFixture() {
    state.input_is_console = true;
    state.output_is_console = true;
    state.enhanced_keyboard = true;
    state.prepared = true;
    run_time.attach_arithmetic(numbers);
    numbers.reset_arithmetic();
  }

  // Runs f, which must end the program, and returns the end.
  template <typename F>
  console::ProgramEnd end_of(F&& f) {
    try {
      std::forward<F>(f)();
    } catch (const console::ProgramEnd& end) {
      return end;
    }
    ADD_FAILURE() << "the program did not end";
    return {};
  }

  // One poll, its temporary released as the scene's comparison would.
  std::string poll() {
    const console::Text text = run_time.poll_key();
    std::string bytes = bytes_of(text);
    run_time.texts().release(text);
    return bytes;
  }

  std::unique_ptr<numeric::Engine> engine = make_host_engine();
  console::RunTimeState state;
  std::unique_ptr<graphics::GraphicsState> graphics = std::make_unique<graphics::GraphicsState>();
  platform::HeadlessDisplay display;
  platform::ScriptedKeyboard keyboard;
  platform::MemoryHost host;
  console::RunTime run_time{state, *graphics, display, keyboard, host.services()};
  numeric::Numbers numbers{*engine, run_time};
};

}  // namespace arcdemo::tests
