/*
 * Checks how a list of video driver names changes with what a Wayland display offers, and how such
 * lists are split from and joined into comma-separated text. Each table row pairs a driver list
 * and an offer with the whole list expected back, order included.
 */
#include "platform/window/video_driver_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace arcdemo::platform {
namespace {

using Drivers = std::vector<std::string>;

struct ChoiceCase {
  const char* name;
  Drivers drivers;
  // Without a value the display was not asked, and the list must come back unchanged.
  std::optional<WaylandDisplayOffer> offer;
  // When true, an output scale of 2 must not reorder the list, but a display without a seat still
  // loses its wayland entry.
  bool users_order;
  Drivers expected;
};

class DriversForWaylandOffer : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DriversForWaylandOffer, LeavesOutASeatlessDisplayAndPutsWaylandFirstWhereItIsExact) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(drivers_for_wayland_offer(c.drivers, c.offer, c.users_order), c.expected);
}

const Drivers sdl_order{"x11", "wayland", "KMSDRM"};
constexpr WaylandDisplayOffer no_seat{.has_seat = false, .largest_output_scale = 1};
constexpr WaylandDisplayOffer seat_scale_1{.has_seat = true, .largest_output_scale = 1};
constexpr WaylandDisplayOffer seat_scale_2{.has_seat = true, .largest_output_scale = 2};

// GoogleTest builds test names from the row names, so they must be unique and hold only letters,
// digits and underscores. The capital in "Wayland" shows that matching ignores case.
INSTANTIATE_TEST_SUITE_P(
    Offers, DriversForWaylandOffer,
    testing::Values(
        ChoiceCase{"not_asked", sdl_order, std::nullopt, false, sdl_order},
        ChoiceCase{"no_seat", sdl_order, no_seat, false, {"x11", "KMSDRM"}},
        ChoiceCase{"no_seat_wayland_alone", {"wayland"}, no_seat, false, {}},
        ChoiceCase{"no_seat_users_list", {"Wayland", "x11"}, no_seat, true, {"x11"}},
        ChoiceCase{"scale_1_keeps_x11_first", sdl_order, seat_scale_1, false, sdl_order},
        ChoiceCase{"scale_2_puts_wayland_first",
                   sdl_order,
                   seat_scale_2,
                   false,
                   {"wayland", "x11", "KMSDRM"}},
        ChoiceCase{"scale_2_wayland_already_first",
                   {"wayland", "x11"},
                   seat_scale_2,
                   false,
                   {"wayland", "x11"}},
        ChoiceCase{"scale_2_without_x11",
                   {"wayland", "KMSDRM"},
                   seat_scale_2,
                   false,
                   {"wayland", "KMSDRM"}},
        ChoiceCase{
            "scale_2_users_order_kept", {"x11", "wayland"}, seat_scale_2, true, {"x11", "wayland"}},
        ChoiceCase{"no_wayland_in_the_list", {"x11"}, no_seat, false, {"x11"}}),
    [](const testing::TestParamInfo<ChoiceCase>& param_info) { return param_info.param.name; });

// The first text has four fields and the third is empty, so three names remain; a text of blanks
// and a comma gives an empty list.
TEST(DriverList, SplitsAtCommasTrimsBlanksAndDropsEmptyNames) {
  EXPECT_EQ(driver_list(" wayland , x11,,offscreen "), (Drivers{"wayland", "x11", "offscreen"}));
  EXPECT_EQ(driver_list(" , "), Drivers{});
  EXPECT_EQ(joined_driver_list({"wayland", "x11"}), "wayland,x11");
}

}  // namespace
}  // namespace arcdemo::platform
