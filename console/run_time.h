#pragma once
// The console and lifecycle side of the run-time support: the keyboard poll,
// the orderly end with its exit procedures, and the run-time error report.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/keyboard.h"
#include "console/program_end.h"
#include "console/texts.h"
#include "graphics/display.h"
#include "graphics/graphics_state.h"
#include "numeric/numbers.h"
#include "numeric/run_error.h"

namespace arcdemo::console {

// The place in the scene's code just after a call of a run-time step.
struct ErrorSite {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(const ErrorSite&, const ErrorSite&) = default;
};

// What start-up has saved so far; the end puts back only these.
struct StartUpSaves {
  bool handlers = false;        // the run-time's signal handlers are installed
  bool break_checking = false;  // the terminal settings were saved and key mode entered
};

// Coprocessor types as start-up records them.
namespace coprocessor {
constexpr std::uint8_t none = 0;  // software arithmetic
constexpr std::uint8_t i387 = 3;  // an 80387 or later: the x87 of an x86-64 host
}  // namespace coprocessor

struct RunTimeState {
  bool input_is_console = false;
  bool output_is_console = false;
  bool enhanced_keyboard = false;
  // The arithmetic that start-up chose: NO87, or no coprocessor listed.
  bool software_arithmetic = false;
  std::uint8_t coprocessor_type = coprocessor::none;
  std::uint8_t exit_code = 0;
  numeric::ErrorCode error_code = 0;
  // This program installs no error-handling routine, so this stays false.
  bool error_handler_active = false;
  // From the moment the scene is entered: errors get the full report.
  bool prepared = false;
  StartUpSaves saved;
  ErrorSite current_site;  // the scene's call that is running now
  ErrorSite error_site;    // where the error being reported arose
  // One-key look-ahead of the poll.
  enum class LookAhead { empty, character, break_key, extended };
  LookAhead look_ahead = LookAhead::empty;
  std::uint8_t look_ahead_byte = 0;
  std::uint8_t input_byte = 0;  // the one-byte buffer of redirected input
  int termination_signal = 0;   // the signal that asked for the end, 0: none
};

// The run's module name field: 8 bytes, padded with spaces.
inline constexpr std::string_view module_name = "ARCDEMO ";
// The prompt's pause, long enough that keys typed with the failure are
// dropped, short enough not to be noticed.
inline constexpr std::chrono::milliseconds prompt_pause{50};

class RunTime final : public numeric::ErrorSink {
 public:
  using ExitProcedure = std::function<void()>;

  RunTime(RunTimeState& state, graphics::GraphicsState& graphics, graphics::Display& display,
          Keyboard& keyboard, Host host)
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

  // Start-up hands over the installed arithmetic: the error report resets
  // it, and the end shuts it down.
  void attach_arithmetic(numeric::Numbers& numbers) { numbers_ = &numbers; }
  // The end runs these, the last registered first.
  void register_exit_procedure(ExitProcedure procedure);
  // Registers the run-time's own shut-down: the prompt after an error, the
  // start-up screen, the break state and the handlers back.
  void register_shut_down();

  // The waiting key as a text of one or two bytes, or the empty text.
  Text poll_key();
  TextOrder compare_text(const Text& left, const Text& right) {
    return console::compare_text(texts_, left, right);
  }
  [[noreturn]] void end_program();
  [[noreturn]] void terminate_program();
  // Whether terminate_program has begun.
  bool ending() const { return ending_; }
  // The end under way was cut short inside one of its steps (the display
  // went away while the window closed or the prompt waited): the steps not
  // yet done run, and the end leaves as it would have.
  [[noreturn]] void complete_end();

  // Writes the message of the code to standard output.
  void write_message(numeric::ErrorCode code);
  // The prompt after an error report, shown only on the console.
  void prompt_before_exit();

 protected:
  void deliver_error(numeric::ErrorCode code) override;

 private:
  Text key_text(std::uint8_t first, std::uint8_t second, bool two_bytes);
  void end_if_termination_requested();
  void shut_down();
  [[noreturn]] void report_error();
  [[noreturn]] void report_start_up_error(numeric::ErrorCode code);
  void write(std::string_view bytes);

  RunTimeState& state_;
  graphics::GraphicsState& graphics_;
  graphics::Display& display_;
  Keyboard& keyboard_;
  Host host_;
  TextStore texts_;
  numeric::Numbers* numbers_ = nullptr;  // nullptr until the arithmetic is installed
  std::vector<ExitProcedure> exit_procedures_;
  bool ending_ = false;
  bool prompt_shown_ = false;  // the shut-down's prompt has begun
};

}  // namespace arcdemo::console
