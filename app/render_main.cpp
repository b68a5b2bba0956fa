// arcdemo-render: the same run on a display in memory. It writes the picture
// after the chosen sweep as a PNG and, when asked, the accumulation as an
// animated GIF.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "platform/picture/picture_run.h"
#include "platform/picture/png_writer.h"
#include "platform/posix/posix_io.h"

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

int fail(const std::string& message) {
  std::fprintf(stderr, "arcdemo-render: %s\n", message.c_str());
  return 1;
}

platform::ArithmeticChoice arithmetic_choice(const std::string& option) {
  if (option == "hardware") return platform::ArithmeticChoice::hardware;
  if (option == "software") return platform::ArithmeticChoice::software;
  return platform::ArithmeticChoice::as_the_program_chooses;
}

int render(const Options& options) {
  const platform::PictureResult taken =
      platform::take_picture({options.sweeps, arithmetic_choice(options.arithmetic),
                              platform::environment_strings(), options.gif, options.delay_ms});
  if (!taken.picture) return fail(taken.failure);
  if (options.output_given || options.gif.empty()) {
    const platform::PngResult written = platform::write_png(
        options.output, *taken.picture, graphics::default_palette, options.scale);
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
