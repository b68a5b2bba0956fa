#pragma once
// SDL's video, started on a driver that can show the window: the drivers
// that can work here (or the user's SDL_VIDEODRIVER), asked of a Wayland
// display first, started in the environment of video_start_environment.h,
// and started again when a display refused the program for a moment. Every
// call is made on the thread that draws.

#include <functional>
#include <string>

namespace arcdemo::platform {

class SdlVideo {
 public:
  // Starts the video on a driver that shows a picture and then, with
  // `create_window`, the window, trying again a few times. False, with the
  // video stopped and the reason in `failure`, when no try succeeded.
  bool start_with_window(const std::function<bool()>& create_window, std::string& failure);
  void stop();
  // The display went away: counts as stopped, without a call to SDL.
  void forget() { started_ = false; }
  bool started() const { return started_; }

 private:
  // Whether starting again later could succeed.
  enum class Start { started, failed, no_driver_here };
  Start start_video();
  // Starts the video on a driver that shows a picture, or says why not.
  Start start_display(std::string& failure);

  bool started_ = false;
};

}  // namespace arcdemo::platform
