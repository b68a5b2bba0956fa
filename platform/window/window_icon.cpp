/*
 * Decodes the built-in PNG into RGBA pixels with libpng and hands them to SDL as the window's
 * icon; a failed step returns early.
 */
#include "platform/window/window_icon.h"

#include <SDL.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/window/window_icon_png.h"

namespace arcdemo::platform {

void set_window_icon(SDL_Window* window) {
  const std::span<const std::uint8_t> png = window_icon_png();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return;
  image.format = PNG_FORMAT_RGBA;
  // The size follows from the format set above: at 4 bytes a pixel, 128 by 128 takes 65536 bytes.
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return;
  }
  const auto width = static_cast<int>(image.width);
  const auto height = static_cast<int>(image.height);
  // The surface borrows the vector's memory, so `pixels` has to live until the surface is freed.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  // SDL copies the pixels for the window.
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace arcdemo::platform
