// What the window does with the answers of its session requests, against the stand-in engine: a
// transcript put on screen is told in the performance log, and a session that could not be
// started gives the composer back its draft with the files its mention asks for.
#include "app/src/core/transcript_messages.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace {

// The performance log is read once, at the first frame of the run.
const qvtest::ScopedEnv kPerfLog{{"KVO_PERF_LOG", "1"}};

// Standard error written to a file for as long as the value lives.
class StderrFile {
 public:
  explicit StderrFile(std::filesystem::path path) : path_(std::move(path)) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~StderrFile() {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  StderrFile(const StderrFile&) = delete;
  StderrFile& operator=(const StderrFile&) = delete;
  std::string text() const {
    std::fflush(stderr);
    return qvtest::read_file(path_);
  }

 private:
  std::filesystem::path path_;
  int saved_ = -1;
};

class SessionsResults : public apptest::StandinWindow {
 protected:
  ui::headless::TestWindow& w() { return win_->window(); }
  const app::AppModel& model() { return win_->model(); }
  bool listed(const std::string& id) {
    return win_->pump_until([&] {
      return std::ranges::any_of(model().sessions,
                                 [&](const app::SessionEntry& e) { return e.id == id; });
    });
  }
};

TEST(TranscriptShownLine, NamesTheSessionWhereTheTranscriptCameFromAndTheTimeItTook) {
  EXPECT_EQ(app::transcript_shown_line("ses_1", true, 12, 3.4),
            "perf: transcript ses_1 shown from the local store, 12 messages, applied in 3 ms\n");
  EXPECT_EQ(app::transcript_shown_line("ses_2", false, 0, 12.5),
            "perf: transcript ses_2 shown from the server, 0 messages, applied in 12 ms\n");
}

TEST_F(SessionsResults, ATranscriptPutOnScreenIsToldInThePerformanceLog) {
  const std::string id = titled_session("Explained");
  ASSERT_EQ(call("POST", "/session/" + id + "/command",
                 R"({"command":"explain","arguments":"the build"})")
                .status,
            200);
  open_window();
  ASSERT_TRUE(listed(id));
  StderrFile log(home_.path() / "stderr.txt");
  ASSERT_TRUE(w().click("session-" + id));
  const std::string line = "perf: transcript " + id + " shown from the server, 2 messages, ";
  ASSERT_TRUE(win_->pump_until([&] { return log.text().find(line) != std::string::npos; }))
      << log.text();
  EXPECT_EQ(model().transcript.size(), 2u);
}

TEST_F(SessionsResults, ASessionThatCouldNotStartGivesBackTheDraftAndItsFileSuggestions) {
  std::filesystem::create_directories(project_ / "src");
  for (const char* name : {"src/main.rs", "src/lib.rs", "README.md"})
    std::ofstream(project_ / name) << "x\n";
  open_window();
  ASSERT_TRUE(win_->pump_until([&] { return model().server.status == app::ServerStatus::Ready; }));
  win_->post(app::message::StartFailed{"look at @sr", "the engine refused", {}});
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.suggestions.size() == 2; }));
  EXPECT_EQ(model().composer.text, "look at @sr");
  for (const auto& suggestion : model().composer.suggestions)
    EXPECT_TRUE(suggestion.label.starts_with("src/")) << suggestion.label;
  ASSERT_TRUE(win_->root().view.notice);
  EXPECT_EQ(**win_->root().view.notice, "Could not start a session: the engine refused");
}

}  // namespace
