// The one shape a display of this program shows: a mode that differs from
// mode 12 in any of size or colours is not it, whatever its number.

#include <gtest/gtest.h>

#include "graphics/mode.h"

namespace arcdemo::graphics {
namespace {

ModeDescriptor changed(void (*change)(ModeDescriptor&)) {
  ModeDescriptor mode = mode_12;
  change(mode);
  return mode;
}

TEST(ModeShape, OnlySizeAndColoursCount) {
  EXPECT_TRUE(has_mode_12_shape(mode_12));
  EXPECT_TRUE(has_mode_12_shape(changed([](ModeDescriptor& m) { m.mode_number = 18; })));
  EXPECT_TRUE(has_mode_12_shape(changed([](ModeDescriptor& m) { m.text_rows = 60; })));
  EXPECT_FALSE(has_mode_12_shape(changed([](ModeDescriptor& m) { m.width_px = 320; })));
  EXPECT_FALSE(has_mode_12_shape(changed([](ModeDescriptor& m) { m.height_px = 350; })));
  EXPECT_FALSE(has_mode_12_shape(changed([](ModeDescriptor& m) { m.colours = 256; })));
}

}  // namespace
}  // namespace arcdemo::graphics
