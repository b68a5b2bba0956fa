// arcdemo-render: the same run on a display in memory. It writes the picture
// after the chosen sweep as a PNG and, when asked, the accumulation as an
// animated GIF.

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "platform/picture/output_file.h"
#include "platform/picture/picture_run.h"
#include "platform/picture/png_writer.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/presentation/shown_text.h"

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
  platform::write_error_line("arcdemo-render: " + message);
  return 1;
}

platform::ArithmeticChoice arithmetic_choice(const std::string& option) {
  if (option == "hardware") return platform::ArithmeticChoice::hardware;
  if (option == "software") return platform::ArithmeticChoice::software;
  return platform::ArithmeticChoice::as_the_program_chooses;
}

// Numbers are decimal: the parser alone would read 010 as 8 and 0x10 as 16.
// A sign and leading zeros are taken; the range is checked after.
const CLI::Validator decimal(
    [](std::string& value) -> std::string {
      const char* first = value.data();
      const char* last = first + value.size();
      if (first != last && *first == '+' && first + 1 != last && first[1] != '-') ++first;
      long long number = 0;
      const auto [end, error] = std::from_chars(first, last, number);
      if (first == last || end != last ||
          (error != std::errc{} && error != std::errc::result_out_of_range)) {
        return value + " is not a number";
      }
      if (error == std::errc::result_out_of_range) return value + " is out of range";
      value = std::to_string(number);
      return {};
    },
    "");

const CLI::Validator file_name(
    [](std::string& value) -> std::string {
      return value.empty() ? "the file name is empty" : std::string{};
    },
    "");

// Help and version text on standard output: a write that fails is a
// failure, as with the usual command-line tools.
int print(const std::string& text) {
  if (platform::write_stdout(text)) return 0;
  return fail(std::string("cannot write to standard output: ") + std::strerror(errno));
}

int render(const Options& options, bool standard_output_closed) {
  const bool png_wanted = options.output_given || options.gif.empty();
  if (standard_output_closed) {
    for (const std::string* path : {&options.output, &options.gif}) {
      if (*path == "-" && (path == &options.gif || png_wanted)) {
        return fail("cannot write -: standard output is closed");
      }
    }
  }
  // The PNG's destination is looked at before the run, so that one that
  // cannot be written costs no work.
  std::optional<platform::OutputFile> png_output;
  if (png_wanted) {
    png_output.emplace(options.output);
    if (!png_output->failure().empty()) return fail(png_output->failure());
  }
  const platform::PictureResult taken = platform::take_picture(
      {options.sweeps, arithmetic_choice(options.arithmetic), platform::environment_strings(),
       options.gif, options.delay_ms, options.scale});
  if (!taken.picture) return fail(taken.failure);
  if (png_output) {
    const platform::PngResult written =
        platform::write_png(*png_output, *taken.picture, graphics::default_palette, options.scale);
    if (!written.ok) return fail(written.failure);
  }
  return 0;
}

int run(int argc, char** argv) {
  Options options;
  CLI::App app{"Renders the arcdemo picture to a PNG file, and its accumulation to a GIF.",
               "arcdemo-render"};
  auto* output =
      app.add_option("-o,--output", options.output, "PNG file to write, - for standard output")
          ->check(file_name)
          ->capture_default_str();
  app.add_option("-s,--sweeps", options.sweeps, "sweeps to draw, 0 for the dots alone")
      ->transform(decimal)
      ->check(CLI::Range(0, 120))
      ->capture_default_str();
  app.add_option("--scale", options.scale, "whole scale factor of the PNG and the GIF")
      ->transform(decimal)
      ->check(CLI::Range(1, 8))
      ->capture_default_str();
  app.add_option("--gif", options.gif,
                 "animated GIF to write, - for standard output: the dots, then one frame per "
                 "sweep (the PNG is written too only when --output is given)")
      ->check(file_name);
  app.add_option("--delay", options.delay_ms, "GIF frame delay in milliseconds")
      ->transform(decimal)
      ->check(CLI::Range(0, 655350))
      ->capture_default_str();
  app.add_option("--arithmetic", options.arithmetic,
                 "hardware or software; default: as the program chooses (NO87 selects software)")
      ->check(CLI::IsMember({"hardware", "software"}));
  app.set_version_flag("--version", std::string("arcdemo-render ") + ARCDEMO_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return print(app.help());
  } catch (const CLI::CallForVersion& e) {
    return print(std::string(e.what()) + "\n");
  } catch (const CLI::ParseError& e) {
    // The message may quote what was given: shown escaped, on one line.
    platform::write_error_line("arcdemo-render: " + platform::shown_text(e.what()) +
                               " (see --help)");
    return 2;
  }
  options.output_given = output->count() > 0;
  if (options.output == "-" && options.gif == "-") {
    platform::write_error_line("arcdemo-render: --output and --gif cannot both be - (see --help)");
    return 2;
  }
  // A standard descriptor that arrived closed would be the next file opened,
  // and a message could land in the picture.
  const platform::ClosedStandardDescriptors closed = platform::fill_closed_standard_descriptors();
  return render(options, closed.output);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  }
}
