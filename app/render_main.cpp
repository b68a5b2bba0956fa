// arcdemo-render: the same run on a display in memory. It takes the picture
// after the dots and after each sweep, and writes the chosen one as a PNG
// and, when asked, the accumulation as an animated GIF.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "numeric/hardware_engine.h"
#include "numeric/soft_engine.h"
#include "platform/gif_writer.h"
#include "platform/headless_display.h"
#include "platform/memory_host.h"
#include "platform/png_writer.h"
#include "platform/posix_io.h"
#include "platform/scripted_keyboard.h"
#include "run/program.h"

namespace {

using namespace arcdemo;

struct Options {
  std::string output = "arcdemo.png";
  bool output_given = false;
  std::string gif;
  int delay_ms = 80;
  int sweeps = 120;
  int scale = 1;
  std::string arithmetic;  // "hardware", "software", or empty: the start-up decides
};

// Looks at the picture after the dots and after each sweep up to the
// chosen one; it changes nothing the scene does.
class PictureTaker final : public scene::SceneObserver {
 public:
  PictureTaker(int sweeps, platform::GifWriter* gif) : sweeps_(sweeps), gif_(gif) {}
  void watch(const graphics::GraphicsState& state) { state_ = &state; }

  void dots_drawn() override { moment(0); }
  void at_poll(int poll) { moment(poll); }

  bool taken() const { return taken_; }
  const graphics::FrameBuffer& picture() const { return picture_; }

 private:
  void moment(int sweeps_drawn) {
    if (sweeps_drawn > sweeps_) return;
    if (gif_ != nullptr) gif_->add_frame(state_->frame_buffer);
    if (sweeps_drawn == sweeps_) {
      picture_ = state_->frame_buffer;
      taken_ = true;
    }
  }

  const graphics::GraphicsState* state_ = nullptr;
  int sweeps_;
  platform::GifWriter* gif_;
  bool taken_ = false;
  graphics::FrameBuffer picture_;
};

int fail(const std::string& message) {
  std::fprintf(stderr, "arcdemo-render: %s\n", message.c_str());
  return 1;
}

// The run's report on one line: its lines with text, joined by spaces.
std::string one_line(std::string_view text) {
  std::string line;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    if (end > 0) line.append(line.empty() ? "" : " ").append(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return line;
}

int render(const Options& options) {
  const auto hardware = numeric::make_hardware_engine();
  const auto software = numeric::make_software_engine();
  if (options.arithmetic == "hardware" && !hardware) {
    return fail("this host has no double-extended arithmetic unit");
  }

  std::unique_ptr<platform::GifWriter> gif;
  if (!options.gif.empty()) {
    gif = std::make_unique<platform::GifWriter>(options.gif, graphics::default_palette,
                                                options.delay_ms);
    if (!gif->error().empty()) return fail(gif->error());
  }
  platform::HeadlessDisplay display;
  platform::ScriptedKeyboard keyboard;
  platform::MemoryHost host;
  // The start-up chooses the arithmetic as the program does: NO87 in the
  // environment, else the hardware unit where there is one. --arithmetic
  // overrides the choice.
  std::vector<std::string> environment = platform::environment_strings();
  console::Firmware firmware;
  if (options.arithmetic == "software") firmware.coprocessor_listed = false;
  if (options.arithmetic == "hardware") {
    std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("NO87="); });
  }
  host.set_environment(std::move(environment));
  host.set_firmware(firmware);
  // Both hold a frame buffer: they live on the heap, made before the scene
  // starts drawing.
  auto taker = std::make_unique<PictureTaker>(options.sweeps, gif.get());
  auto program = std::make_unique<run::Program>(
      run::ProgramServices{{hardware.get(), software.get()}, display, keyboard, host, taker.get()});
  taker->watch(program->graphics());
  // The run stops at the poll after the chosen sweep (after sweep 1 for the
  // dots alone); after sweep 120 it ends by itself.
  keyboard.press_at_poll(options.sweeps == 0 ? 1 : options.sweeps, {0x0D, 0x1C});
  keyboard.on_poll([&taker](int poll) { taker->at_poll(poll); });

  program->start_program();
  if (program->end().error_code != 0 || !taker->taken()) {
    // The run wrote its own report, which says why better than a number:
    // a failure at start-up has none.
    const std::string report = one_line(host.output());
    return fail("the run ended before the picture was taken" +
                (report.empty() ? std::string{} : ": " + report));
  }
  if (gif && !gif->finish()) return fail(gif->error());
  if (options.output_given || !gif) {
    const platform::PngResult written = platform::write_png(
        options.output, taker->picture(), graphics::default_palette, options.scale);
    if (!written.ok) return fail(written.message);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{"Renders the arcdemo picture to a PNG file, and its accumulation to a GIF.",
               "arcdemo-render"};
  auto* output =
      app.add_option("-o,--output", options.output, "PNG file to write")->capture_default_str();
  app.add_option("-s,--sweeps", options.sweeps, "sweeps to draw, 0 for the dots alone")
      ->check(CLI::Range(0, 120))
      ->capture_default_str();
  app.add_option("--scale", options.scale, "whole scale factor of the PNG")
      ->check(CLI::Range(1, 8))
      ->capture_default_str();
  app.add_option("--gif", options.gif,
                 "animated GIF to write: the dots, then one frame per sweep (the PNG is "
                 "written too only when --output is given)");
  app.add_option("--delay", options.delay_ms, "GIF frame delay in milliseconds")
      ->check(CLI::Range(0, 655350))
      ->capture_default_str();
  app.add_option("--arithmetic", options.arithmetic,
                 "hardware or software; default: as the program chooses (NO87 selects software)")
      ->check(CLI::IsMember({"hardware", "software"}));
  app.set_version_flag("--version", std::string("arcdemo-render ") + ARCDEMO_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "arcdemo-render: %s (see --help)\n", e.what());
    return 2;
  }
  options.output_given = output->count() > 0;
  return render(options);
}
