#pragma once
// The fixed vocabulary of the 640x480 16-colour screen: its mode descriptor
// and its palette.

#include <array>
#include <cstdint>

namespace arcdemo::graphics {

using ColourIndex = std::uint8_t;

constexpr int screen_width = 640;
constexpr int screen_height = 480;

struct ModeDescriptor {
  std::int16_t mode_number;
  int width_px;
  int height_px;
  int colours;
  ColourIndex highest_colour;
  ColourIndex default_foreground;
  ColourIndex background;
  int display_pages;
  int text_columns;
  int text_rows;
  std::uint16_t aspect_times_256;          // aspect x 256
  std::uint16_t inverse_aspect_times_256;  // 256 / aspect
};

inline constexpr ModeDescriptor mode_12{
    .mode_number = 12,
    .width_px = screen_width,
    .height_px = screen_height,
    .colours = 16,
    .highest_colour = 15,
    .default_foreground = 15,
    .background = 0,
    .display_pages = 1,
    .text_columns = 80,
    .text_rows = 30,
    .aspect_times_256 = 256,
    .inverse_aspect_times_256 = 256,
};

// Whether `mode` is drawn as mode 12 is: 640x480 pixels of 16 colours. The
// only mode a display of this program needs to show.
constexpr bool has_mode_12_shape(const ModeDescriptor& mode) {
  return mode.width_px == mode_12.width_px && mode.height_px == mode_12.height_px &&
         mode.colours == mode_12.colours;
}

// A colour as the display holds it: 6-bit components, 0..63.
struct Rgb6 {
  std::uint8_t r, g, b;
};
struct Rgb8 {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

using Palette = std::array<Rgb6, 16>;

inline constexpr Palette default_palette{{
    {0, 0, 0},     // 0 black
    {0, 0, 42},    // 1 blue
    {0, 42, 0},    // 2 green
    {0, 42, 42},   // 3 cyan
    {42, 0, 0},    // 4 red
    {42, 0, 42},   // 5 magenta
    {42, 21, 0},   // 6 brown
    {42, 42, 42},  // 7 light grey
    {21, 21, 21},  // 8 dark grey
    {21, 21, 63},  // 9 light blue
    {21, 63, 21},  // 10 light green
    {21, 63, 63},  // 11 light cyan
    {63, 21, 21},  // 12 light red
    {63, 21, 63},  // 13 light magenta
    {63, 63, 21},  // 14 yellow
    {63, 63, 63},  // 15 white
}};

// 6-bit to 8-bit by 255/63 with rounding: 21 -> 85, 42 -> 170, 63 -> 255.
constexpr std::uint8_t to_8_bit(std::uint8_t component) {
  return static_cast<std::uint8_t>((component * 255 + 31) / 63);
}
constexpr Rgb8 to_8_bit(Rgb6 colour) {
  return {to_8_bit(colour.r), to_8_bit(colour.g), to_8_bit(colour.b)};
}

}  // namespace arcdemo::graphics
