#pragma once
// A local program of the test's own that takes a port the moment it is free: it spins on bind()
// until the port's listener is gone, then answers every request "200" with an empty JSON object
// (the health route's 200 among them) and keeps what each connection sent, headers included.
#include "platform/src/wake_flag.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

class PortSquatter {
 public:
  explicit PortSquatter(std::uint16_t port);
  ~PortSquatter();
  PortSquatter(const PortSquatter&) = delete;
  PortSquatter& operator=(const PortSquatter&) = delete;

  // Waits, at most the suite's hang bound, until the port is ours.
  bool wait_bound();
  // What each connection sent before its request's end (or before it closed), in order: an
  // empty text for one that sent nothing.
  std::vector<std::string> received();

 private:
  void run(std::uint16_t port);
  void take(std::string head);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool bound_ = false;                 // guarded by mutex_
  std::vector<std::string> received_;  // guarded by mutex_
  platform::WakeFlag stop_;
  std::thread thread_;
};

// The port of an "http://HOST:PORT" address.
std::uint16_t port_of(const std::string& base_url);

}  // namespace apptest
