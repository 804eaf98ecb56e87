// Mutated and truncated record texts, read as records from text and from values: always a
// record or a message, never a crash, and nesting far past the limit never overflows the stack.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "json/src/json.h"
#include "json/tests/support/rng.h"
#include "quelvarine/src/gen/api/part.h"
#include "quelvarine/src/gen/api/remote_bridge_device.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/gen/api/session_status.h"

namespace quelvarine {
namespace {

using json::testing::Rng;

const std::vector<std::string> kSeeds = {
    R"([{"id":"s1","projectID":"p","directory":"/w","parentID":null,"summary":{"additions":1,"deletions":2,"files":3,"diffs":[{"file":"a","before":"","after":"x","additions":1,"deletions":0}]},"share":["u"],"title":"t","version":"1","time":[1,2,null,4],"cost":0.5,"permission":[{"permission":"bash","pattern":"*","action":{"ask":null}}],"permissionMode":"plan","contentReplacements":[["tool-input","t","r"]],"revert":{"messageID":"m"}}])",
    R"([{"type":"text","id":"p","sessionID":"s","messageID":"m","text":"hi","time":{"start":1},"metadata":{"k":[1,{"a":null}]}},{"type":"x"},[1],"s"])",
    R"([{"type":"retry","attempt":1,"message":"m","next":2},{"type":"idle"},["d1",null,5,6,7]])",
};

template <class T>
void read_both(const std::string& text) {
  auto from_text = records::read_text<T>(text);
  if (!from_text) { EXPECT_FALSE(from_text.error().message.empty()); }
  auto value = json::parse(text);
  if (!value) return;
  auto from_value = records::read_value<T>(*value);
  if (from_value) (void)records::write_value(*from_value);
  auto taken = records::take_value<T>(std::move(*value));
  EXPECT_EQ(taken.has_value(), from_value.has_value()) << text;
}

void check(const std::string& text) {
  read_both<std::vector<Session>>(text);
  read_both<std::vector<Part>>(text);
  read_both<std::vector<SessionStatus>>(text);
  read_both<std::vector<RemoteBridgeDevice>>(text);
}

TEST(RecordRobustness, MutatedAndTruncatedTexts) {
  static constexpr char kBytes[] = "[]{}\",:\\0123456789-.etrufalsn \x01\xff";
  Rng rng{0x2545f4914f6cdd1dull};
  for (const std::string& seed : kSeeds) {
    for (std::size_t cut = 0; cut <= seed.size(); cut += 3) check(seed.substr(0, cut));
    for (int round = 0; round < 600; ++round) {
      std::string text = seed;
      for (int e = 0, edits = 1 + static_cast<int>(rng.below(3)); e < edits && !text.empty(); ++e) {
        std::size_t at = rng.below(text.size());
        char byte = kBytes[rng.below(sizeof kBytes - 1)];
        switch (rng.below(3)) {
          case 0: text[at] = byte; break;
          case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte); break;
          case 2: text.erase(at, 1 + rng.below(4)); break;
        }
      }
      check(text);
    }
  }
}

TEST(RecordRobustness, NestingFarPastTheLimit) {
  const std::string deep(100000, '[');
  for (const std::string& text : {R"({"x":)" + deep, R"({"metadata":)" + deep, R"({"time":)" + deep,
                                  deep, R"({"type":"text","text":)" + deep}) {
    EXPECT_FALSE(records::read_text<Session>(text));
    EXPECT_FALSE(records::read_text<TextPart>(text));
    EXPECT_EQ(records::read_text<Part>(text).error().message, "recursion limit exceeded");
  }
}

// Workers still reading records while the process ends (a request answered as the window
// closes) meet the tables whole: static destruction never tears them down under them.
TEST(RecordRobustness, WorkersReadingAsTheProcessEndsMeetTheTablesWhole) {
  for (int round = 0; round < 5; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      static std::atomic<int> reading{0};
      for (int i = 0; i < 4; ++i)
        std::thread([] {
          for (bool first = true;; first = false) {
            // The wrong length fails with the table's own text of what it expected.
            (void)records::read_text<Session>("[1]");
            if (first) ++reading;
          }
        }).detach();
      while (reading < 4) std::this_thread::yield();
      std::exit(0);
    }
    // A torn-down table stops the child with a sanitizer report, and can leave it hanging in
    // its own exit: the wait is bounded (a bound, not a speed check).
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; ended == 0 && waited < 600; ++waited) {
      ended = waitpid(child, &status, WNOHANG);
      if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (ended == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "round " << round << ": " << (ended == child ? "status " : "did not end, status ")
        << status;
  }
}

}  // namespace
}  // namespace quelvarine
