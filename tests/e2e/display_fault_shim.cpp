// A library for LD_PRELOAD that makes a fault of the display, or of a
// library, at a chosen moment of the real program: DISPLAY_FAULT=WHAT:WHERE.
//   WHAT   break   the X server goes away: every socket of the process is
//                  shut down, then the window's connection is synced
//          refuse  the X server refuses a request (a BadValue), synced
//          crash   the library crashes with SIGSEGV
//   WHERE  SDL_GetWindowSurface (while the window is made, before its
//          surface) or SDL_DestroyWindow (while the end closes the window)
// The program calls these SDL functions itself, so the ones here come first.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether DISPLAY_FAULT asks for `what` at `where`; each fault is made once.
bool asked(const char* what, const char* where) {
  static bool done = false;
  const char* fault = std::getenv("DISPLAY_FAULT");
  if (done || fault == nullptr || std::string(fault) != std::string(what) + ":" + where) {
    return false;
  }
  done = true;
  return true;
}

::Display* display_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return info.info.x11.display;
}

void shut_down_every_socket() {
  DIR* descriptors = opendir("/proc/self/fd");
  if (descriptors == nullptr) return;
  while (const dirent* entry = readdir(descriptors)) {
    const int fd = std::atoi(entry->d_name);
    struct stat status {};
    if (fd > 2 && fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode)) shutdown(fd, SHUT_RDWR);
  }
  closedir(descriptors);
}

void make_fault(const char* where, SDL_Window* window) {
  if (asked("crash", where)) {
    // A page that may not be written: a sanitizer's check of the pointer
    // does not see it coming.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) *static_cast<volatile int*>(page) = 1;
  }
  ::Display* display = display_of(window);
  if (display == nullptr) return;
  if (asked("break", where)) {
    shut_down_every_socket();
    XSync(display, False);
  } else if (asked("refuse", where)) {
    XCreatePixmap(display, DefaultRootWindow(display), 0, 0, 24);  // a width of 0
    XSync(display, False);
  }
}

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" SDL_Surface* SDL_GetWindowSurface(SDL_Window* window) {
  make_fault("SDL_GetWindowSurface", window);
  using Get = SDL_Surface* (*)(SDL_Window*);
  static const Get get = real<Get>("SDL_GetWindowSurface");
  return get(window);
}

extern "C" void SDL_DestroyWindow(SDL_Window* window) {
  make_fault("SDL_DestroyWindow", window);
  using Destroy = void (*)(SDL_Window*);
  static const Destroy destroy = real<Destroy>("SDL_DestroyWindow");
  destroy(window);
}
