#pragma once
// The window as the companion of a read that waits for redirected input:
// while the byte does not come, the window's events go on being handled, so
// the picture stays shown and the close button ends the wait.

#include "platform/posix/posix_io.h"
#include "platform/window/sdl_window.h"

namespace arcdemo::platform {

class WindowWait final : public WaitCompanion {
 public:
  explicit WindowWait(SdlWindow& window) : window_(window) {}

  bool active() override { return window_.window_shown(); }
  int descriptor() override { return window_.display_descriptor(); }
  bool handle_events() override { return window_.handle_display_events(); }

 private:
  SdlWindow& window_;
};

}  // namespace arcdemo::platform
