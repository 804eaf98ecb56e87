#pragma once
// Two writers saving one of the application's files at once, as two copies of it do, while a
// reader reads the file over and over: what the reader must never see is a text that is neither
// of the two.
#include "quelvarine/tests/support/test_env.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

struct WriteRace {
  int failed_saves = 0;
  // The first few texts read that were neither of the two.
  std::vector<std::string> torn;
  // The folder's files other than the one saved, once both writers are done.
  std::vector<std::string> left_behind;
};

// `save(k)` writes `texts[k]` over `path`, and says whether it did. The file holds one of the
// texts before the race starts.
inline WriteRace race_two_writers(const std::filesystem::path& path,
                                  const std::array<std::string, 2>& texts,
                                  const std::function<bool(int)>& save, int rounds = 150) {
  WriteRace race;
  std::atomic<bool> done{false};
  std::atomic<int> failed{0};
  auto writer = [&](int k) {
    for (int i = 0; i < rounds; ++i)
      if (!save(k)) ++failed;
  };
  std::thread reader([&] {
    while (!done) {
      const std::string text = qvtest::read_file(path);
      if (text != texts[0] && text != texts[1] && race.torn.size() < 3) race.torn.push_back(text);
    }
  });
  std::thread a(writer, 0), b(writer, 1);
  a.join();
  b.join();
  done = true;
  reader.join();
  race.failed_saves = failed;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    if (entry.path().filename() != path.filename())
      race.left_behind.push_back(entry.path().filename());
  return race;
}

}  // namespace apptest
