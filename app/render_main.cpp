// arcdemo-render: the same run on a display in memory, with the picture taken
// after the dots or after a chosen sweep and written as a PNG.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "console/program.h"
#include "numeric/hardware_engine.h"
#include "platform/headless_display.h"
#include "platform/memory_host.h"
#include "platform/png_writer.h"
#include "platform/scripted_keyboard.h"

namespace {

using namespace arcdemo;

struct Options {
  std::string output = "arcdemo.png";
  int sweeps = 120;
  int scale = 1;
};

// Copies the picture at the moment the run reaches the chosen sweep.
class Snapshot final : public scene::SceneObserver {
 public:
  explicit Snapshot(int sweeps) : sweeps_(sweeps) {}
  void watch(const graphics::GraphicsState& state) { state_ = &state; }
  void dots_drawn() override {
    if (sweeps_ == 0) take();
  }
  void at_poll(int poll) {
    if (poll == sweeps_) take();
  }
  bool taken() const { return taken_; }
  const graphics::FrameBuffer& picture() const { return picture_; }

 private:
  void take() {
    picture_ = state_->frame_buffer;
    taken_ = true;
  }
  const graphics::GraphicsState* state_ = nullptr;
  int sweeps_;
  bool taken_ = false;
  graphics::FrameBuffer picture_;
};

int render(const Options& options) {
  const auto engine = numeric::make_hardware_engine();
  if (!engine) {
    std::fprintf(stderr, "arcdemo-render: this host has no double-extended arithmetic unit\n");
    return 1;
  }
  platform::HeadlessDisplay display;
  platform::ScriptedKeyboard keyboard;
  platform::MemoryHost host;
  // Both are large (a frame buffer each): they live on the heap, made before
  // the scene starts drawing.
  auto snapshot = std::make_unique<Snapshot>(options.sweeps);
  auto program = std::make_unique<console::Program>(
      console::ProgramServices{{engine.get()}, display, keyboard, host, snapshot.get()});
  snapshot->watch(program->graphics());
  // The run stops at the poll after the chosen sweep (after sweep 1 for the
  // dots alone); after sweep 120 it ends by itself.
  keyboard.press_at_poll(options.sweeps == 0 ? 1 : options.sweeps, {0x0D, 0x1C});
  keyboard.on_poll([&snapshot](int poll) { snapshot->at_poll(poll); });

  program->start_program();
  if (program->end().error_code != 0 || !snapshot->taken()) {
    std::fprintf(stderr,
                 "arcdemo-render: the run ended with error %u before the picture was taken\n",
                 static_cast<unsigned>(program->end().error_code));
    return 1;
  }
  const platform::PngResult written = platform::write_png(options.output, snapshot->picture(),
                                                          graphics::default_palette, options.scale);
  if (!written.ok) {
    std::fprintf(stderr, "arcdemo-render: %s\n", written.message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{"Renders the arcdemo picture to a PNG file.", "arcdemo-render"};
  app.add_option("-o,--output", options.output, "PNG file to write")->capture_default_str();
  app.add_option("-s,--sweeps", options.sweeps, "sweeps to draw, 0 for the dots alone")
      ->check(CLI::Range(0, 120))
      ->capture_default_str();
  app.add_option("--scale", options.scale, "whole scale factor")
      ->check(CLI::Range(1, 8))
      ->capture_default_str();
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
  return render(options);
}
