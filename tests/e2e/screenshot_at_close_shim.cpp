// A library for LD_PRELOAD that takes a screenshot as the real program
// closes its window: just before SDL_DestroyWindow, with the window still
// on the screen, it runs the shell command in SCREENSHOT_AT_CLOSE and waits
// for it. CLOSING_X11_WINDOW then holds the window's X11 id (empty on
// another driver). What the screenshot shows is what the window showed last.

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>

extern "C" void SDL_DestroyWindow(SDL_Window* window) {
  const char* command = std::getenv("SCREENSHOT_AT_CLOSE");
  if (command != nullptr && *command != '\0' && window != nullptr) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    std::string x11_window;
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      x11_window = std::to_string(info.info.x11.window);
    }
    setenv("CLOSING_X11_WINDOW", x11_window.c_str(), 1);
    unsetenv("LD_PRELOAD");  // not into the screenshot's programs
    if (std::system(command) != 0) std::abort();
  }
  using Destroy = void (*)(SDL_Window*);
  static const auto destroy = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "SDL_DestroyWindow"));
  destroy(window);
}
