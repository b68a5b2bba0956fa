/*
 * Checks how environment variables become window settings and a choice of key source, and which
 * SDL video drivers are tried or count as showing a picture. The tests do not depend on the real
 * environment: the functions that read variables take a lookup callable, and the tests pass one
 * that answers from their own data. Such a lookup returns a view, so the string behind it has to
 * outlive the call. The parametrised suites feed a table of cases to one test body and build a
 * name for each row, which googletest accepts only if it is unique and made of letters, digits and
 * underscores.
 */
#include "platform/presentation/environment_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace arcdemo::platform {
namespace {

struct SettingsCase {
  // The transparent comparator std::less<> lets find() take a string_view without building a
  // std::string first.
  std::map<std::string, std::string, std::less<>> environment;
  // A row whose variable is rejected expects {} here, so a bad value must leave the field at its
  // default.
  WindowSettings expected;
  std::size_t warnings;
};

// Runs the parser against a map in place of the environment. The views handed out point into the
// map, which may be a temporary that dies with the calling statement, so callers keep only the
// result and its warnings.
ParsedWindowSettings parse(const std::map<std::string, std::string, std::less<>>& environment) {
  return parse_window_settings([&](std::string_view name) -> std::optional<std::string_view> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  });
}

class WindowSettingsFromEnvironment : public testing::TestWithParam<SettingsCase> {};

TEST_P(WindowSettingsFromEnvironment, TakesGoodValuesAndWarnsOfOthers) {
  const SettingsCase& c = GetParam();
  const ParsedWindowSettings parsed = parse(c.environment);
  EXPECT_EQ(parsed.settings, c.expected);
  EXPECT_EQ(parsed.warnings.size(), c.warnings);
}

// Limits are tested on both sides: scale 8 passes and 9 warns, a sweep of 60000 passes and 60001
// warns. 2147483647 still fits a 32-bit int, so it is the limit that rejects it, while the twenty
// nines do not fit even 64 bits. A plain 0 for the sweep or for fullscreen equals the default but
// is a good value, hence no warning.
INSTANTIATE_TEST_SUITE_P(
    Values, WindowSettingsFromEnvironment,
    testing::Values(
        SettingsCase{{}, {}, 0},
        // Set but empty counts as unset.
        SettingsCase{
            {{"ARCDEMO_SCALE", ""}, {"ARCDEMO_FULLSCREEN", ""}, {"ARCDEMO_SWEEP_MS", ""}}, {}, 0},
        SettingsCase{{{"ARCDEMO_SCALE", "1"}}, {.scale = 1}, 0},
        SettingsCase{{{"ARCDEMO_SCALE", "8"}}, {.scale = 8}, 0},
        SettingsCase{{{"ARCDEMO_SCALE", "0"}}, {}, 1},
        SettingsCase{{{"ARCDEMO_SCALE", "9"}}, {}, 1},
        SettingsCase{{{"ARCDEMO_SCALE", "-2"}}, {}, 1},
        SettingsCase{{{"ARCDEMO_SCALE", "2x"}}, {}, 1},
        SettingsCase{{{"ARCDEMO_SCALE", " 2"}}, {}, 1},
        SettingsCase{{{"ARCDEMO_SCALE", "2.5"}}, {}, 1},
        SettingsCase{{{"ARCDEMO_FULLSCREEN", "1"}}, {.scale = std::nullopt, .fullscreen = true}, 0},
        SettingsCase{{{"ARCDEMO_FULLSCREEN", "0"}}, {}, 0},
        SettingsCase{{{"ARCDEMO_FULLSCREEN", "yes"}}, {}, 1},
        SettingsCase{{{"ARCDEMO_SWEEP_MS", "0"}}, {}, 0},
        SettingsCase{{{"ARCDEMO_SWEEP_MS", "250"}},
                     {.scale = std::nullopt, .fullscreen = false, .sweep_ms = 250},
                     0},
        SettingsCase{{{"ARCDEMO_SWEEP_MS", "-5"}}, {}, 1},
        SettingsCase{{{"ARCDEMO_SWEEP_MS", "fast"}}, {}, 1},
        SettingsCase{{{"ARCDEMO_SWEEP_MS", "99999999999999999999"}}, {}, 1},
        // A minute a sweep at most: longer, no key would end it in time.
        SettingsCase{{{"ARCDEMO_SWEEP_MS", "60000"}},
                     {.scale = std::nullopt, .fullscreen = false, .sweep_ms = 60000},
                     0},
        SettingsCase{{{"ARCDEMO_SWEEP_MS", "60001"}}, {}, 1},
        SettingsCase{{{"ARCDEMO_SWEEP_MS", "2147483647"}}, {}, 1},
        // One bad value does not spoil the others.
        SettingsCase{
            {{"ARCDEMO_SCALE", "3"}, {"ARCDEMO_FULLSCREEN", "2"}, {"ARCDEMO_SWEEP_MS", "40"}},
            {.scale = 3, .fullscreen = false, .sweep_ms = 40},
            1}),
    [](const testing::TestParamInfo<SettingsCase>& param_info) {
      // ARCDEMO_SCALE=2x is SCALE_2x; no variable set is unset.
      std::string name;
      // The map iterates in key order, so the row with three variables is named FULLSCREEN first,
      // then SCALE, then SWEEP_MS, whatever order the row lists them in.
      for (const auto& [variable, value] : param_info.param.environment) {
        if (!name.empty()) name += "_";
        // The prefix is cut by length without looking at it, so a variable added to the table has
        // to start with ARCDEMO_.
        name += variable.substr(std::string_view("ARCDEMO_").size()) + "_" +
                arcdemo::tests::case_name(value);
      }
      return name.empty() ? std::string("unset") : name;
    });

TEST(WindowSettingsWarning, IsOneLineNamingTheVariableAndItsValue) {
  const ParsedWindowSettings parsed = parse({{"ARCDEMO_SCALE", "huge"}});
  // This has to be an ASSERT: it leaves the test on failure, and front() on an empty vector is
  // undefined.
  ASSERT_EQ(parsed.warnings.size(), 1U);
  const std::string& line = parsed.warnings.front();
  EXPECT_NE(line.find("ARCDEMO_SCALE"), std::string::npos) << line;
  EXPECT_NE(line.find("huge"), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

struct ShownValueCase {
  std::string value;
  std::string shown;  // what the warning holds from its opening quote on
};

class WindowSettingsWarningValue : public testing::TestWithParam<ShownValueCase> {};

TEST_P(WindowSettingsWarningValue, ShowsControlBytesEscapedAndCutsLongValues) {
  const ShownValueCase& c = GetParam();
  const ParsedWindowSettings parsed = parse({{"ARCDEMO_SCALE", c.value}});
  ASSERT_EQ(parsed.warnings.size(), 1U);
  const std::string& line = parsed.warnings.front();
  // The text searched for runs on past the value, which pins where the value ends. For huge it is
  // ARCDEMO_SCALE="huge" (expected a whole number, so an extra or missing byte before the closing
  // quote fails.
  EXPECT_NE(line.find("ARCDEMO_SCALE=\"" + c.shown + "expected a whole number"), std::string::npos)
      << line;
  // Only printable ASCII may reach the terminal. Where char is signed, bytes from 0x80 up are
  // negative and fail the lower bound; where it is unsigned they fail the upper one.
  for (const char byte : line) {
    EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "byte " << int{static_cast<unsigned char>(byte)};
  }
}

// The cut counts bytes of the value, not characters shown. Of 39 x, an escape byte and a bracket,
// 41 bytes in all, the first 40 are kept: the escape byte is the 40th and appears whole as four
// characters, and the bracket is dropped. Exactly 40 bytes are shown without the dots and the
// count.
INSTANTIATE_TEST_SUITE_P(
    Values, WindowSettingsWarningValue,
    testing::Values(ShownValueCase{"huge", R"(huge" ()"},
                    // Clears the screen and sets the window title, written raw.
                    ShownValueCase{"\x1b[2J\x1b]0;owned\x07", R"(\x1b[2J\x1b]0;owned\x07" ()"},
                    ShownValueCase{"two\nlines\r\t", R"(two\x0alines\x0d\x09" ()"},
                    ShownValueCase{"\x7f\x9b\xc3\xa9", R"(\x7f\x9b\xc3\xa9" ()"},
                    ShownValueCase{R"(say "8" \)", R"(say \"8\" \\" ()"},
                    // The first 40 bytes, then how many there were.
                    ShownValueCase{std::string(100000, '7'),
                                   std::string(40, '7') + R"("... (100000 bytes, )"},
                    ShownValueCase{std::string(40, '7'), std::string(40, '7') + R"(" ()"},
                    ShownValueCase{std::string(39, 'x') + "\x1b[",
                                   std::string(39, 'x') + R"(\x1b"... (41 bytes, )"}),
    [](const testing::TestParamInfo<ShownValueCase>& param_info) {
      // The values hold control bytes and one is 100000 bytes long, so the row's index serves as
      // the name.
      return "case_" + std::to_string(param_info.index);
    });

TEST(WindowSettingsWarning, NamesTheSettingAsTheCallerCallsIt) {
  // The lookup gives the same number for whatever name it is asked, and no setting accepts it: it
  // is above the largest scale, neither 0 nor 1 for fullscreen, and above the longest sweep. That
  // makes three warnings, with the sweep's last.
  const ParsedWindowSettings parsed =
      parse_window_settings([](std::string_view) { return std::string_view("2147483647"); },
                            [](std::string_view variable) {
                              return variable == "ARCDEMO_SWEEP_MS" ? "sweep_ms" : "other";
                            });
  ASSERT_EQ(parsed.warnings.size(), 3U);
  const std::string& line = parsed.warnings.back();
  EXPECT_NE(line.find("sweep_ms=\"2147483647\""), std::string::npos) << line;
  EXPECT_NE(line.find("60000"), std::string::npos) << line;
  EXPECT_EQ(line.find("ARCDEMO"), std::string::npos) << line;
}

TEST(KeySource, IsTheWindowAloneOnlyForWindow) {
  struct Case {
    std::optional<std::string> value;
    bool window_alone;
    std::size_t warnings;
  };
  // The match is exact: other capitals or a trailing space give a warning and leave window_alone
  // false. Unset and empty are both silent.
  const Case cases[] = {{std::nullopt, false, 0}, {"", false, 0},        {"window", true, 0},
                        {"WINDOW", false, 1},     {"window ", false, 1}, {"terminal", false, 1},
                        {"1", false, 1}};
  for (const Case& c : cases) {
    const ParsedKeySource parsed =
        parse_key_source([&](std::string_view name) -> std::optional<std::string_view> {
          if (name != "ARCDEMO_KEYS" || !c.value) return std::nullopt;
          return *c.value;
        });
    // Serves as the failure message and as part of the expected warning. The word unset never gets
    // into the latter, since that row expects no warnings.
    const std::string shown = c.value ? "\"" + *c.value + "\"" : "unset";
    EXPECT_EQ(parsed.window_alone, c.window_alone) << shown;
    ASSERT_EQ(parsed.warnings.size(), c.warnings) << shown;
    if (c.warnings != 0) {
      EXPECT_NE(parsed.warnings.front().find("ARCDEMO_KEYS=" + shown), std::string::npos)
          << parsed.warnings.front();
      EXPECT_NE(parsed.warnings.front().find("expected window"), std::string::npos)
          << parsed.warnings.front();
    }
  }
}

struct DriverCase {
  std::string current;
  std::optional<std::string> requested;
  bool shows_picture;
};

class VideoDriver : public testing::TestWithParam<DriverCase> {};

TEST_P(VideoDriver, CountsADriverWithoutPictureOnlyWhenAskedFor) {
  const DriverCase& c = GetParam();
  const auto requested = c.requested ? std::optional<std::string_view>(*c.requested) : std::nullopt;
  EXPECT_EQ(video_driver_shows_picture(c.current, requested), c.shows_picture);
}

// Drivers such as x11 count whatever was requested, even when another one was. For offscreen and
// dummy the request decides: it may be a comma-separated list, with spaces after the commas and in
// any case, but a name has to match whole, so offscreenx does not ask for offscreen.
INSTANTIATE_TEST_SUITE_P(
    Drivers, VideoDriver,
    testing::Values(DriverCase{"x11", std::nullopt, true}, DriverCase{"wayland", "x11", true},
                    DriverCase{"kmsdrm", std::nullopt, true},
                    // SDL's own fallback when it reached no display.
                    DriverCase{"offscreen", std::nullopt, false},
                    DriverCase{"offscreen", "x11", false}, DriverCase{"dummy", "", false},
                    // Asked for: a run without a screen on purpose.
                    DriverCase{"offscreen", "offscreen", true}, DriverCase{"dummy", "DUMMY", true},
                    DriverCase{"offscreen", "x11,offscreen", true},
                    DriverCase{"offscreen", "x11, offscreen", true},
                    DriverCase{"offscreen", "offscreenx", false}),
    [](const testing::TestParamInfo<DriverCase>& param_info) {
      const DriverCase& c = param_info.param;
      return c.current + (c.requested ? "_asked_" + arcdemo::tests::case_name(*c.requested) : "");
    });

struct SurroundingsCase {
  std::map<std::string, std::string, std::less<>> environment;
  std::vector<std::string> expected;
  // Rows that leave this out describe a machine with the graphics devices present.
  bool render_devices = true;  // /dev/dri exists
};

class DriversToTry : public testing::TestWithParam<SurroundingsCase> {};

TEST_P(DriversToTry, AreThoseThatCanShowAPictureHereInSdlsOrder) {
  const SurroundingsCase& c = GetParam();
  // The result keeps this list's order and spelling, so KMSDRM is expected in capitals. The last
  // three names are in no row's expected list, whatever the surroundings.
  const std::vector<std::string> compiled{"x11",       "wayland", "KMSDRM",
                                          "offscreen", "dummy",   "evdev"};
  const auto tried = video_drivers_to_try(
      compiled,
      [&](std::string_view name) {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? std::nullopt
                                            : std::optional<std::string_view>(found->second);
      },
      c.render_devices);
  EXPECT_EQ(tried, c.expected);
}

// An empty DISPLAY counts as unset, and either of the two Wayland variables is enough to try
// wayland. With no variable set and no devices the list is empty.
INSTANTIATE_TEST_SUITE_P(
    Surroundings, DriversToTry,
    testing::Values(SurroundingsCase{{}, {"KMSDRM"}},
                    SurroundingsCase{{{"DISPLAY", ":0"}}, {"x11", "KMSDRM"}},
                    SurroundingsCase{{{"DISPLAY", ""}}, {"KMSDRM"}},
                    SurroundingsCase{{{"WAYLAND_DISPLAY", "wayland-0"}}, {"wayland", "KMSDRM"}},
                    SurroundingsCase{{{"WAYLAND_SOCKET", "5"}}, {"wayland", "KMSDRM"}},
                    SurroundingsCase{{{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "w"}},
                                     {"x11", "wayland", "KMSDRM"}},
                    // Without the kernel's graphics devices KMSDRM cannot start.
                    SurroundingsCase{{}, {}, false},
                    SurroundingsCase{{{"DISPLAY", ":0"}}, {"x11"}, false}),
    [](const testing::TestParamInfo<SurroundingsCase>& param_info) {
      std::string name;
      for (const auto& [variable, value] : param_info.param.environment) {
        // Values are left out of the name, so an empty one has to be marked: otherwise the rows
        // with DISPLAY set to :0 and to nothing would both be called DISPLAY.
        name += (name.empty() ? "" : "_") + variable + (value.empty() ? "_empty" : "");
      }
      if (name.empty()) name = "nothing_set";
      // Two pairs of rows differ in their environment not at all, only in the devices, and this
      // suffix keeps their names apart.
      return param_info.param.render_devices ? name : name + "_without_dev_dri";
    });

}  // namespace
}  // namespace arcdemo::platform
