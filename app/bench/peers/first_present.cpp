// Preloaded into a program under measure: when it first presents a frame, the monotonic time of
// that moment (nanoseconds, as text) goes to the descriptor named by QV_FIRST_PRESENT_FD. The
// program's start was taken on the same clock just before it was started. A frame is presented
// through a renderer or, as the software renderer itself does, by showing the window's surface;
// both end in the same hand-over to the display, and whichever comes first tells.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

void tell_first_present() {
  static std::atomic<bool> told{false};
  if (told.exchange(true)) return;
  const char* fd_text = std::getenv("QV_FIRST_PRESENT_FD");
  if (fd_text == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[32];
  const int n = std::snprintf(line, sizeof line, "%lld\n",
                              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  const int fd = std::atoi(fd_text);
  if (n > 0) (void)!write(fd, line, static_cast<std::size_t>(n));
  close(fd);
}

// The software renderer shows its frames through the window's surface: a present inside one is
// told when the present ends, not when its surface is shown.
thread_local int presenting = 0;

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  ++presenting;
  if (real != nullptr) real(renderer);
  --presenting;
  tell_first_present();
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  using Update = int (*)(SDL_Window*);
  static const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
  const int result = real != nullptr ? real(window) : -1;
  if (result == 0 && presenting == 0) tell_first_present();
  return result;
}
