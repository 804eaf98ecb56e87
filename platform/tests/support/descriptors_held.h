#pragma once
// This process held at its descriptor limit for the life of the value: the limit brought down to
// the descriptors open, and every free number below it taken, so that the next descriptor asked
// for is refused (EMFILE). The limit and the free numbers come back when it goes.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace platform_test {

class DescriptorsHeld {
 public:
  DescriptorsHeld() {
    if (::getrlimit(RLIMIT_NOFILE, &saved_) != 0) return;
    const int model = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (model < 0) return;
    taken_.push_back(model);
    int highest = model;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec))
      highest = std::max(highest, std::stoi(entry.path().filename().string()));
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(highest) + 1;
    if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) return;
    lowered_ = true;
    while (true) {
      const int fd = ::fcntl(model, F_DUPFD_CLOEXEC, 0);
      if (fd < 0) break;
      taken_.push_back(fd);
    }
    held_ = errno == EMFILE;
  }
  ~DescriptorsHeld() {
    for (const int fd : taken_) ::close(fd);
    if (lowered_) ::setrlimit(RLIMIT_NOFILE, &saved_);
  }
  DescriptorsHeld(const DescriptorsHeld&) = delete;
  DescriptorsHeld& operator=(const DescriptorsHeld&) = delete;

  // Whether the next descriptor asked for is refused.
  bool held() const { return held_; }

 private:
  rlimit saved_{};
  bool lowered_ = false;
  bool held_ = false;
  std::vector<int> taken_;
};

}  // namespace platform_test
