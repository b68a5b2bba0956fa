#pragma once
// A whole program whose display, arithmetic unit, keyboard and host log
// their state-changing calls into one journal, so that a test can see the
// order of start-up and end.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "numeric/hardware_engine.h"
#include "platform/in_memory/memory_host.h"
#include "platform/in_memory/scripted_keyboard.h"
#include "run/program.h"
#include "tests/support/host_engine.h"

namespace arcdemo::tests {

using Journal = std::vector<std::string>;

class JournalDisplay final : public graphics::Display {
 public:
  explicit JournalDisplay(Journal& journal) : journal_(journal) {}
  bool can_show(const graphics::ModeDescriptor&) override { return available; }
  void enter_mode(const graphics::ModeDescriptor&, const graphics::FrameBuffer&) override {
    journal_.push_back("enter_mode");
  }
  void load_palette(const graphics::Palette&, graphics::ColourIndex) override {}
  void pixels_written() override {}
  void leave_mode() override { journal_.push_back("leave_mode"); }

  bool available = true;

 private:
  Journal& journal_;
};

// Computes on another unit; logs the resets and the shut-down.
class JournalEngine final : public numeric::Engine {
 public:
  JournalEngine(numeric::Engine& unit, Journal& journal) : unit_(unit), journal_(journal) {}

  void reset(std::uint16_t control_word) override {
    journal_.push_back("reset");
    unit_.reset(control_word);
  }
  bool control_word_in_effect() const override {
    return !refuses_control_word && unit_.control_word_in_effect();
  }
  void shut_down() override {
    journal_.push_back("shut_down");
    unit_.shut_down();
  }
  std::uint16_t control_word() const override { return unit_.control_word(); }

  // A unit that keeps its own control word whatever it is given.
  bool refuses_control_word = false;
  void set_control_word(std::uint16_t word) override { unit_.set_control_word(word); }
  unsigned take_flags() override { return unit_.take_flags(); }
  numeric::Extended widen(numeric::Single v) override { return unit_.widen(v); }
  numeric::Extended from_double(double v) override { return unit_.from_double(v); }
  numeric::Extended from_integer(std::int32_t v) override { return unit_.from_integer(v); }
  numeric::Extended add(numeric::Extended a, numeric::Extended b) override {
    return unit_.add(a, b);
  }
  numeric::Extended subtract(numeric::Extended a, numeric::Extended b) override {
    return unit_.subtract(a, b);
  }
  numeric::Extended multiply(numeric::Extended a, numeric::Extended b) override {
    return unit_.multiply(a, b);
  }
  numeric::Extended divide(numeric::Extended a, numeric::Extended b) override {
    return unit_.divide(a, b);
  }
  numeric::Extended negate(numeric::Extended a) override { return unit_.negate(a); }
  numeric::Comparison compare(numeric::Extended a, numeric::Extended b) override {
    return unit_.compare(a, b);
  }
  numeric::Extended round_to_integral(numeric::Extended a) override {
    return unit_.round_to_integral(a);
  }
  numeric::Single store_single(numeric::Extended a) override { return unit_.store_single(a); }
  double store_double(numeric::Extended a) override { return unit_.store_double(a); }
  std::int16_t store_int16(numeric::Extended a) override { return unit_.store_int16(a); }
  std::int32_t store_int32(numeric::Extended a) override { return unit_.store_int32(a); }

 private:
  numeric::Engine& unit_;
  Journal& journal_;
};

struct JournalRun {
  JournalRun() {
    host.log_calls_to(journal);
    keyboard.log_calls_to(journal);
  }

  // The program on the given units; by default the logging unit stands for
  // both the coprocessor and the software arithmetic.
  std::uint8_t run() { return run_with({&engine, &engine}); }
  std::uint8_t run_with(run::ArithmeticUnits units) {
    program = std::make_unique<run::Program>(
        run::ProgramServices{units, display, keyboard, host.services(), nullptr});
    return program->start_program();
  }

  Journal journal;
  // Stands for the coprocessor: the x87 where the processor has one.
  std::unique_ptr<numeric::Engine> hardware = make_host_engine();
  JournalEngine engine{*hardware, journal};
  JournalDisplay display{journal};
  platform::ScriptedKeyboard keyboard;
  platform::MemoryHost host;
  std::unique_ptr<run::Program> program;
};

}  // namespace arcdemo::tests
