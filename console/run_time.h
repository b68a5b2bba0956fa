#pragma once
// The console and lifecycle side of the run-time support: the keyboard poll,
// the orderly end, and the raising of run-time errors.

#include <cstdint>

#include "console/host.h"
#include "console/keyboard.h"
#include "console/program_end.h"
#include "console/texts.h"
#include "graphics/display.h"
#include "graphics/graphics_state.h"
#include "numeric/run_error.h"

namespace arcdemo::console {

// The place in the scene's code just after a call of a run-time step.
struct ErrorSite {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(const ErrorSite&, const ErrorSite&) = default;
};

struct RunTimeState {
  bool input_is_console = false;
  bool output_is_console = false;
  std::uint8_t exit_code = 0;
  numeric::ErrorCode error_code = 0;
  ErrorSite current_site;  // the scene's call that is running now
  ErrorSite error_site;    // where the error being reported arose
  // One-key look-ahead of the poll.
  enum class LookAhead { empty, character, break_key, extended };
  LookAhead look_ahead = LookAhead::empty;
  std::uint8_t look_ahead_byte = 0;
  std::uint8_t input_byte = 0;  // the one-byte buffer of redirected input
};

class RunTime final : public numeric::ErrorSink {
 public:
  RunTime(RunTimeState& state, graphics::GraphicsState& graphics, graphics::Display& display,
          Keyboard& keyboard, Host& host)
      : state_(state),
        graphics_(graphics),
        display_(display),
        keyboard_(keyboard),
        host_(host),
        texts_(*this) {}

  RunTimeState& state() { return state_; }
  TextStore& texts() { return texts_; }

  // The scene names each call of a run-time step before making it.
  void enter_call(ErrorSite site) { state_.current_site = site; }

  // The waiting key as a text of one or two bytes, or the empty text.
  Text poll_key();
  TextOrder compare_text(const Text& left, const Text& right) {
    return console::compare_text(texts_, left, right);
  }
  [[noreturn]] void end_program();
  [[noreturn]] void terminate_program();

 protected:
  void deliver_error(numeric::ErrorCode code) override;

 private:
  Text key_text(std::uint8_t first, std::uint8_t second, bool two_bytes);

  RunTimeState& state_;
  graphics::GraphicsState& graphics_;
  graphics::Display& display_;
  Keyboard& keyboard_;
  Host& host_;
  TextStore texts_;
};

}  // namespace arcdemo::console
