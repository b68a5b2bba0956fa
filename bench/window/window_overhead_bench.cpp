// What showing the picture in a window costs the drawing. One iteration is
// one sweep of scene-like work: 628 short arcs of a few pixels each, every
// arc followed by pixels_written(). Compare the window's time per sweep with
// the one of a display that shows nothing; the window is opened before the
// timing starts, so its fixed start-up cost is left out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "graphics/display.h"
#include "graphics/frame_buffer.h"
#include "graphics/mode.h"
#include "platform/window/sdl_window.h"

namespace {

using arcdemo::graphics::FrameBuffer;

class NoDisplay final : public arcdemo::graphics::Display {
 public:
  bool can_show(const arcdemo::graphics::ModeDescriptor&) override { return true; }
  void enter_mode(const arcdemo::graphics::ModeDescriptor&, const FrameBuffer&) override {}
  void load_palette(const arcdemo::graphics::Palette&, arcdemo::graphics::ColourIndex) override {}
  void pixels_written() override {}
  void leave_mode() override {}
};

// Roughly the arithmetic of one arc: a few points on a circle.
void draw_sweep(FrameBuffer& frame_buffer, arcdemo::graphics::Display& display, double& angle) {
  for (int arc = 0; arc < 628; ++arc) {
    const double radius = 100.0 + (arc * 37) % 200;
    for (int step = 0; step < 3; ++step) {
      const double a = angle + step * 0.0035;
      const int x = 320 + static_cast<int>(radius * std::cos(a));
      const int y = 240 - static_cast<int>(radius * std::sin(a));
      if (x >= 0 && x < 640 && y >= 0 && y < 480) frame_buffer.set(x, y, 4);
    }
    angle += 0.01;
    display.pixels_written();
  }
}

void run_sweeps(benchmark::State& state, arcdemo::graphics::Display& display) {
  auto frame_buffer = std::make_unique<FrameBuffer>();
  if (!display.can_show(arcdemo::graphics::mode_12)) {
    const auto* window = dynamic_cast<arcdemo::platform::SdlWindow*>(&display);
    state.SkipWithError(window ? window->failure().c_str() : "no display");
    return;
  }
  display.enter_mode(arcdemo::graphics::mode_12, *frame_buffer);
  display.load_palette(arcdemo::graphics::default_palette, 0);
  double angle = 0;
  for (auto _ : state) {
    draw_sweep(*frame_buffer, display, angle);
    benchmark::DoNotOptimize(frame_buffer->pixels.data());
  }
  display.leave_mode();
  state.SetItemsProcessed(state.iterations() * 628);
}

void BM_SweepWithoutDisplay(benchmark::State& state) {
  NoDisplay display;
  run_sweeps(state, display);
}

// Argument: the window's whole scale factor.
void BM_SweepInWindow(benchmark::State& state) {
  arcdemo::platform::SdlWindow window(
      arcdemo::platform::WindowSettings{.scale = static_cast<int>(state.range(0))});
  run_sweeps(state, window);
}

// The window at the benchmark's scale (its argument), showing the screen
// with its palette; false, and the benchmark skipped, where it cannot.
bool show_screen(benchmark::State& state, arcdemo::platform::SdlWindow& window,
                 FrameBuffer& frame_buffer) {
  if (!window.can_show(arcdemo::graphics::mode_12)) {
    state.SkipWithError(window.failure().c_str());
    return false;
  }
  window.enter_mode(arcdemo::graphics::mode_12, frame_buffer);
  window.load_palette(arcdemo::graphics::default_palette, 0);
  return true;
}

// One refresh of the window: converting, uploading and presenting the whole
// picture, as happens about every 16 ms while the scene draws.
void BM_RefreshInWindow(benchmark::State& state) {
  arcdemo::platform::SdlWindow window(
      arcdemo::platform::WindowSettings{.scale = static_cast<int>(state.range(0))});
  auto frame_buffer = std::make_unique<FrameBuffer>();
  if (!show_screen(state, window, *frame_buffer)) return;
  int colour = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(17));  // a refresh is due again
    frame_buffer->set(colour % 640, 0, static_cast<arcdemo::graphics::ColourIndex>(colour % 16));
    ++colour;
    const auto start = std::chrono::steady_clock::now();
    window.pixels_written();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  window.leave_mode();
}

// Presenting the whole picture: every row changed, converted, enlarged and
// sent to the display, which has taken it when show_now() returns (SDL
// waits for the X server). At scale
// 4 the window is 2560x1920; the counters say what it really was.
void BM_WholePictureInWindow(benchmark::State& state) {
  arcdemo::platform::SdlWindow window(
      arcdemo::platform::WindowSettings{.scale = static_cast<int>(state.range(0))});
  auto frame_buffer = std::make_unique<FrameBuffer>();
  if (!show_screen(state, window, *frame_buffer)) return;
  window.show_now();
  if (const auto shown = window.capture()) {
    state.counters["width_px"] = shown->width_px;
    state.counters["height_px"] = shown->height_px;
  }
  int frame = 0;
  for (auto _ : state) {
    // A new picture in every row: stripes that move by one pixel a frame.
    ++frame;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        frame_buffer->set(x, y, static_cast<arcdemo::graphics::ColourIndex>((x + y + frame) % 16));
      }
    }
    const auto start = std::chrono::steady_clock::now();
    window.pixels_written();
    window.show_now();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  window.leave_mode();
}

BENCHMARK(BM_WholePictureInWindow)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);
BENCHMARK(BM_RefreshInWindow)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);
BENCHMARK(BM_SweepWithoutDisplay)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SweepInWindow)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
