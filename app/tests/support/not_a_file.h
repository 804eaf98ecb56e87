#pragma once
// What an outside hand can plant where the application expects a file of its own: names that are
// no regular file, each made at a path that does not exist yet.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace apptest {

struct NotAFile {
  const char* what;
  std::function<void(const std::filesystem::path&)> make;
};

// A FIFO (opening it to read waits for a writer), a link to a device (reading it never ends) and
// a folder.
inline std::vector<NotAFile> not_a_file_cases() {
  return {
      {"a FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to a device",
       [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"a folder", [](const auto& p) { std::filesystem::create_directories(p / "inside"); }},
  };
}

}  // namespace apptest
