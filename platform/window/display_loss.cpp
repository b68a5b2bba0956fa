/*
 * Ends the run once and leaves with its exit status.
 */
#include "platform/window/display_loss.h"

#include <unistd.h>

namespace arcdemo::platform {

void leave_without_exit_handlers(int exit_status) noexcept { _exit(exit_status); }

void DisplayLossEnding::operator()() {
  if (done_) return;
  // Set first, so a nested call from the steps below returns at once.
  done_ = true;
  forget_display_();
  leave_(program_.end_after_display_loss().exit_status);
}

}  // namespace arcdemo::platform
