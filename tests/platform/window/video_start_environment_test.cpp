/*
 * Checks which environment variables are set for the start of SDL's video, how they are put back,
 * and which keys count as starting a compose sequence. Each StartCase describes its surroundings
 * as plain data; the parameterised test wraps them in callbacks for video_start_environment and
 * compares the whole answer, so no real variable, file or keyboard is consulted. The
 * ScopedEnvironment test, by contrast, changes the variables of the test process itself. The
 * keysym checks run on bare numbers and need no X server.
 */
#include "platform/window/video_start_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "platform/window/x11_keyboard_compose.h"

namespace arcdemo::platform {
namespace {

using Assignment = std::pair<std::string, std::string>;
// Expected where X11 is tried, the keyboard cannot compose and the user has no compose file: Xlib
// then reads an empty table.
const Assignment empty_compose_table{"XCOMPOSEFILE", "/dev/null"};
// Expected where no session bus is found. With an address given, even an unusable one, libdbus
// does not try to launch a bus.
const Assignment no_bus_launch{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};

struct StartCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // The transparent comparison allows a lookup by string_view without building a string.
  std::map<std::string, std::string, std::less<>> environment;
  std::set<std::string> files;
  // Empty when the keyboard gave no answer, which is treated like a keyboard that can compose: the
  // table stays.
  std::optional<bool> keyboard_can_compose;
  bool x11_tried;
  EnvironmentAssignments expected;
};

class VideoStartEnvironment : public testing::TestWithParam<StartCase> {};

TEST_P(VideoStartEnvironment, LeavesOutOnlyWhatCannotServeTheWindow) {
  const StartCase& c = GetParam();
  bool keyboard_asked = false;
  const VideoStartSurroundings surroundings{
      [&](std::string_view name) -> std::optional<std::string_view> {
        const auto found = c.environment.find(name);
        if (found == c.environment.end()) return std::nullopt;
        // The view points into the case's own map, which outlives the call.
        return found->second;
      },
      [&](const std::string& path) { return c.files.contains(path); },
      [&] {
        keyboard_asked = true;
        return c.keyboard_can_compose;
      },
      c.x11_tried};
  EXPECT_EQ(video_start_environment(surroundings), c.expected);
  // The keyboard is asked over a connection of its own: only when it decides.
  if (!c.x11_tried) {
    EXPECT_FALSE(keyboard_asked);
  }
}

// Surroundings with nothing to say about the bus, so that these cases turn on the compose table
// alone. HOME is there for the lookup of .XCompose.
const std::map<std::string, std::string, std::less<>> with_bus{
    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}, {"HOME", "/home/u"}};

// The two assignments are decided apart. A set address of any text, even "x", counts as a bus, and
// so does an existing file "bus" in the runtime directory: /run/user/7 leads to /run/user/7/bus.
// Without that file the last case gets both assignments.
INSTANTIATE_TEST_SUITE_P(
    Surroundings, VideoStartEnvironment,
    testing::Values(
        StartCase{
            "x11_keyboard_without_dead_keys", with_bus, {}, false, true, {empty_compose_table}},
        StartCase{"x11_keyboard_with_dead_keys", with_bus, {}, true, true, {}},
        StartCase{"x11_keyboard_not_asked", with_bus, {}, std::nullopt, true, {}},
        StartCase{"not_x11", with_bus, {}, false, false, {}},
        StartCase{"users_compose_file_variable",
                  {{"DBUS_SESSION_BUS_ADDRESS", "x"}, {"XCOMPOSEFILE", "/home/u/c"}},
                  {},
                  false,
                  true,
                  {}},
        StartCase{"users_compose_file_at_home", with_bus, {"/home/u/.XCompose"}, false, true, {}},
        StartCase{"no_bus_known", {{"HOME", "/home/u"}}, {}, true, true, {no_bus_launch}},
        StartCase{"no_bus_known_not_x11", {}, {}, std::nullopt, false, {no_bus_launch}},
        StartCase{"bus_of_the_user_session",
                  {{"XDG_RUNTIME_DIR", "/run/user/7"}},
                  {"/run/user/7/bus"},
                  false,
                  true,
                  {empty_compose_table}},
        StartCase{"runtime_directory_without_bus",
                  {{"XDG_RUNTIME_DIR", "/run/user/7"}},
                  {},
                  false,
                  true,
                  {empty_compose_table, no_bus_launch}}),
    [](const testing::TestParamInfo<StartCase>& param_info) { return param_info.param.name; });

TEST(ScopedEnvironment, SetsForItsLifetimeAndPutsBackValuesAndAbsences) {
  setenv("ARCDEMO_TEST_KEPT", "old", 1);
  unsetenv("ARCDEMO_TEST_ABSENT");
  {
    // The destructor at the end of this block does the putting back.
    const ScopedEnvironment scoped({{"ARCDEMO_TEST_KEPT", "new"}, {"ARCDEMO_TEST_ABSENT", "x"}});
    EXPECT_STREQ(std::getenv("ARCDEMO_TEST_KEPT"), "new");
    EXPECT_STREQ(std::getenv("ARCDEMO_TEST_ABSENT"), "x");
  }
  EXPECT_STREQ(std::getenv("ARCDEMO_TEST_KEPT"), "old");
  // Absent again, not merely empty.
  EXPECT_EQ(std::getenv("ARCDEMO_TEST_ABSENT"), nullptr);
  unsetenv("ARCDEMO_TEST_KEPT");
}

TEST(KeyboardCompose, DeadKeysAndTheComposeKeyStartASequenceOrdinaryKeysDoNot) {
  struct Case {
    std::uint32_t keysym;
    bool starts;
  };
  // 0xFE50 and 0xFE93 are the two ends of the range of dead keys. 0xFE03 shares their high byte
  // and still starts nothing, so a test of that byte alone would fail.
  for (const Case& c : {Case{0xFE50, true},      // dead_grave
                        Case{0xFE51, true},      // dead_acute
                        Case{0xFE93, true},      // dead_longsolidusoverlay
                        Case{0xFF20, true},      // Multi_key
                        Case{0x0061, false},     // a
                        Case{0x00E9, false},     // eacute: typed at once
                        Case{0xFE03, false},     // ISO_Level3_Shift
                        Case{0xFF1B, false},     // Escape
                        Case{0xFEB0, false}}) {  // first of the next block
    EXPECT_EQ(keysym_starts_compose(c.keysym), c.starts) << std::hex << c.keysym;
  }
  // A 0 is an unused place in the keyboard's mapping: it neither counts nor ends the search. In
  // the second list the dead key after it is still found, and one is enough.
  EXPECT_FALSE(keysyms_can_compose(std::vector<std::uint32_t>{0x61, 0x41, 0, 0xFF1B}));
  EXPECT_TRUE(keysyms_can_compose(std::vector<std::uint32_t>{0x61, 0, 0xFE52, 0x41}));
}

}  // namespace
}  // namespace arcdemo::platform
