// Preloaded into a program under measure: when it first presents a frame, the monotonic time of
// that moment (nanoseconds, as text) goes to the descriptor named by QV_FIRST_PRESENT_FD. The
// program's start was taken on the same clock just before it was started.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (real != nullptr) real(renderer);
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
