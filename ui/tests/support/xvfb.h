#pragma once
// A private X display for tests of the real window backend: Xvfb picks a free display number
// itself and reports it, so tests running at once never share or steal one another's server.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace ui::testing {

// Starts a program with its arguments as separate strings; -1 when it cannot start.
pid_t start_process(const std::vector<std::string>& args);
// Waits up to `limit` for the child to end and gives its exit status; past the limit it is
// killed and the answer is -1.
int finish_process(pid_t pid, std::chrono::milliseconds limit);

class XvfbDisplay {
 public:
  // `screen`: the screen's width, height and depth, as Xvfb takes them.
  explicit XvfbDisplay(const std::string& screen = "800x600x24");
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool running() const { return pid_ > 0; }
  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace ui::testing
