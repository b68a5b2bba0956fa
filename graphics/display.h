#pragma once
// What the graphics and console code need of the screen. A back end (a
// window, or memory alone) shows the frame buffer through the palette.

#include "graphics/frame_buffer.h"
#include "graphics/mode.h"

namespace arcdemo::graphics {

class Display {
 public:
  virtual ~Display() = default;

  // Whether the display can show the mode now: 640x480 in 16 colours on a
  // colour screen. Looked at again on every call.
  virtual bool can_show(const ModeDescriptor& mode) = 0;
  // Switches into the mode. The frame buffer has just been cleared; from now
  // on the display shows it, reading it by itself, until leave_mode.
  virtual void enter_mode(const ModeDescriptor& mode, const FrameBuffer& frame_buffer) = 0;
  // Loads the 16 palette entries and the border colour.
  virtual void load_palette(const Palette& palette, ColourIndex border) = 0;
  // Called after every drawing operation with the pixels it wrote already in
  // the frame buffer, unless wants_pixels_written says no. The pixels must
  // become visible within one display refresh; the call itself must stay
  // cheap, because it is made for every dot and every arc.
  virtual void pixels_written() = 0;
  // Whether pixels_written does anything. Asked once, as the screen is made:
  // a display that answers false is not told, which spares every dot and
  // every arc a call that would do nothing.
  virtual bool wants_pixels_written() const { return true; }
  // The program is about to wait (for redirected input, or at the prompt
  // after an error): make every pixel written so far visible now.
  virtual void show_now() {}
  // Gives the start-up screen back (closes a window); the picture is gone.
  virtual void leave_mode() = 0;
};

}  // namespace arcdemo::graphics
