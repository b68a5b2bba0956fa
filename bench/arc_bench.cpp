// The whole scene, headless, on the walk and on the fast path (on the x87 and
// on the software engine), and two bounds for the fast path: a loop that only computes the limit
// positions of the scene's 75,360 arcs (150,720 limits) the way the fast path does, and the scene's
// picture drawn with the least work around those limits (scene_least_work.h). The ratios of the
// best times print after the table.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/scene_least_work.h"
#include "graphics/fast_path/fast_arc_path.h"
#include "graphics/limit_position.h"
#include "numeric/hardware_engine.h"
#include "numeric/software_engine.h"
#include "platform/in_memory/headless_display.h"
#include "platform/in_memory/memory_host.h"
#include "platform/in_memory/scripted_keyboard.h"
#include "run/program.h"
#include "tests/support/golden.h"

namespace {

using namespace arcdemo;
using numeric::Single;
using numeric::single_from_bits;

constexpr int arcs_per_scene = 75360;
using tests::checksum;
constexpr std::uint64_t scene_checksum = tests::final_picture_checksum;

// One whole run with no key; returns the program for a look at its picture.
std::unique_ptr<run::Program> run_scene_on(numeric::Engine& engine, graphics::ArcPath path) {
  platform::HeadlessDisplay display;
  platform::ScriptedKeyboard keyboard;
  platform::MemoryHost host;
  auto program = std::make_unique<run::Program>(
      run::ProgramServices{{&engine, nullptr}, display, keyboard, host.services(), nullptr});
  program->arc_drawing().set_arc_path(path);
  program->start_program();
  return program;
}

// On the x87 unless software is asked for: the fast path leaves the unit
// the scene's few working-precision steps, so the two should cost alike.
void BM_Scene(benchmark::State& state, graphics::ArcPath path, bool software) {
  const auto engine = software ? numeric::make_software_engine() : numeric::make_hardware_engine();
  if (checksum(run_scene_on(*engine, path)->graphics().frame_buffer) != scene_checksum) {
    state.SkipWithError("the scene's picture differs");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(run_scene_on(*engine, path));
  }
  state.counters["arcs/s"] =
      benchmark::Counter(arcs_per_scene, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_Scene, walk, graphics::ArcPath::walk, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scene, fast, graphics::ArcPath::fast, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scene, fast_software, graphics::ArcPath::fast, true)
    ->Unit(benchmark::kMillisecond);

// What decides an arc's limits: its radius and its two angles.
struct SceneArc {
  graphics::ArcOptions angles;
  std::int32_t r;
  std::int32_t r45;
};

// The scene's arcs in order, from the generator after the 100 dots: per pass
// one value discarded, one for the radius; the end angle is the start plus
// 0.01, the next pass's start. The generator's values are multiples of 2^-24,
// so their products with 200 are exact in double as in the working
// precision, and a Single sum rounds once either way.
std::vector<SceneArc> scene_arcs() {
  constexpr Single step = single_from_bits(0x3C23D70A);   // 0.01
  constexpr Single limit = single_from_bits(0x40C8F5C3);  // 6.28
  numeric::RandomState random;
  for (int i = 0; i < 200; ++i) numeric::next_random(random);
  std::vector<SceneArc> arcs;
  arcs.reserve(arcs_per_scene);
  for (int sweep = 0; sweep < 120; ++sweep) {
    for (Single angle = 0.0F; !(angle > limit);) {
      numeric::next_random(random);
      const auto r = static_cast<std::int32_t>(
          std::floor(static_cast<double>(numeric::next_random(random)) * 200.0) + 100.0);
      const Single end = angle + step;
      arcs.push_back({{angle, end, {}}, r, graphics::octant_length(r)});
      angle = end;
    }
  }
  return arcs;
}

class AbortingErrorSink final : public numeric::ErrorSink {
 protected:
  void deliver_error(numeric::ErrorCode code) override {
    std::fprintf(stderr, "arc_bench: error %u\n", static_cast<unsigned>(code));
    std::abort();
  }
};

// A screen's records in one block, as a run holds them.
struct ScreenRecords {
  graphics::GraphicsState state;
  graphics::ArcDrawing arcs;
};

bool same_limits(const graphics::ArcLimits& a, const graphics::ArcLimits& b) {
  return a.low == b.low && a.high == b.high && a.wrapping == b.wrapping &&
         a.line_wanted_low == b.line_wanted_low && a.line_wanted_high == b.line_wanted_high;
}

void BM_LimitPositions(benchmark::State& state) {
  const std::vector<SceneArc> arcs = scene_arcs();
  const auto engine = numeric::make_hardware_engine();
  AbortingErrorSink errors;
  numeric::Numbers numbers(*engine, errors);
  numbers.reset_arithmetic();
  const auto records = std::make_unique<ScreenRecords>();
  platform::HeadlessDisplay display;
  graphics::Screen screen(records->state, records->arcs, numbers, display, errors);
  graphics::FastArcPath* const fast = &records->arcs.fast_path();
  if (arcs.size() != arcs_per_scene) {
    state.SkipWithError("not the scene's arcs");
    return;
  }
  for (const SceneArc& arc : arcs) {
    graphics::ArcLimits in_double;
    graphics::ArcLimits in_working_precision;
    graphics::find_limits(in_double, screen, fast, arc.angles, arc.r, arc.r45);
    graphics::find_limits(in_working_precision, screen, nullptr, arc.angles, arc.r, arc.r45);
    if (!same_limits(in_double, in_working_precision)) {
      state.SkipWithError("a limit in double differs from the working precision");
      return;
    }
  }
  for (auto _ : state) {
    unsigned positions = 0;
    graphics::ArcLimits limits;
    for (const SceneArc& arc : arcs) {
      graphics::find_limits(limits, screen, fast, arc.angles, arc.r, arc.r45);
      positions += limits.low + limits.high;
    }
    benchmark::DoNotOptimize(positions);
  }
  state.counters["arcs/s"] =
      benchmark::Counter(arcs_per_scene, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LimitPositions)->Unit(benchmark::kMillisecond);

// A fresh screen per picture, as the scene gets one per run.
bool draw_least_work_picture(numeric::Numbers& numbers, numeric::ErrorSink& errors,
                             std::uint64_t* picture_checksum) {
  const auto records = std::make_unique<ScreenRecords>();
  platform::HeadlessDisplay display;
  graphics::Screen screen(records->state, records->arcs, numbers, display, errors);
  screen.set_screen_mode(12);
  const bool drawn = bench::draw_scene_least_work(screen);
  if (picture_checksum != nullptr) *picture_checksum = checksum(records->state.frame_buffer);
  return drawn;
}

void BM_SceneLeastWork(benchmark::State& state) {
  const auto engine = numeric::make_hardware_engine();
  AbortingErrorSink errors;
  numeric::Numbers numbers(*engine, errors);
  numbers.reset_arithmetic();
  std::uint64_t picture = 0;
  if (!draw_least_work_picture(numbers, errors, &picture) || picture != scene_checksum) {
    state.SkipWithError("the least-work picture differs from the scene's");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw_least_work_picture(numbers, errors, nullptr));
  }
  state.counters["arcs/s"] =
      benchmark::Counter(arcs_per_scene, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SceneLeastWork)->Unit(benchmark::kMillisecond);

// The console table, then the ratios of the best time per iteration.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  // Plain text: the figures usually end up in logs.
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      auto [entry, added] = best_.try_emplace(run.benchmark_name(), seconds);
      if (!added && seconds < entry->second) entry->second = seconds;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\nratios of the best times per iteration:\n");
    ratio(out, "BM_Scene/walk", "BM_Scene/fast", "walk / fast path", "goal >= 30");
    ratio(out, "BM_Scene/fast", "BM_LimitPositions", "fast path / limit positions alone",
          "goal <= 2");
    ratio(out, "BM_SceneLeastWork", "BM_LimitPositions", "least work / limit positions alone",
          "what the picture itself costs");
    ratio(out, "BM_Scene/fast", "BM_SceneLeastWork", "fast path / least work",
          "what the calls add; goal <= 1.5");
    ratio(out, "BM_Scene/fast_software", "BM_Scene/fast", "fast path, software / x87",
          "the engines alike");
  }

 private:
  void ratio(std::FILE* out, const std::string& over, const std::string& under, const char* label,
             const char* goal) const {
    const auto a = best_.find(over);
    const auto b = best_.find(under);
    if (a == best_.end() || b == best_.end()) return;
    std::fprintf(out, "  %-36s %8.2f   (%s)\n", label, a->second / b->second, goal);
  }

  std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
