#pragma once
// Test helpers: a temporary folder removed afterwards, environment variables restored
// afterwards, small file writers, and how long a test waits before it calls a wait hung.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvtest {

// How long a test waits for what it must see before it gives up: only a hang reaches it, also on
// a machine loaded many times over, so a test never fails because the machine is slow.
inline constexpr std::chrono::seconds kHangBound{120};

// Looks at `done` every few milliseconds until it holds (true) or `limit` passes (false), for a
// test that waits on another thread or process with no loop of its own to run meanwhile.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = kHangBound);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Sets (a value) or unsets (none) variables for the life of the value.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> vars);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  void set(const char* name, std::optional<std::string> value);

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

void write_file(const std::filesystem::path& path, std::string_view text);
std::string read_file(const std::filesystem::path& path);
// Writes an executable file (a script when `text` starts with "#!").
void write_program(const std::filesystem::path& path, std::string_view text = "#!/bin/sh\n");

}  // namespace qvtest
