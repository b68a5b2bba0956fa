#pragma once
// A rectangle of pixels: its top left corner and its size, the right and
// bottom edges excluded. The window's picture and the GIF's frames are
// placed with it.

namespace arcdemo::platform {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace arcdemo::platform
