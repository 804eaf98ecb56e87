// The changes pane against the stand-in engine in a real git repository: the agent's edits show
// as the files' changes as git has them, a comment on a line is sent as the review prompt, the
// working tree is committed and pushed to a local bare repository, a failed reload keeps what
// was shown, a push with nowhere to go says why; frames captured in light and dark.
#include "app/src/core/changes_state.h"
#include "app/src/views/changes/changes_actions.h"
#include "app/src/views/changes/changes_pane.h"
#include "app/src/views/changes/diff_rows.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/src/work/git_commands.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/standin.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace std::chrono_literals;

class ChangesWindow : public apptest::StandinWindow {
 protected:
  void SetUp() override {
    StandinWindow::SetUp();
    ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    std::filesystem::create_directories(project_ / "src");
    std::ofstream(project_ / "src" / "example.cpp") << "int main() {\n  return 1;\n}\n";
    shell(
        "git init -q -b main && git config user.name Tester && git config user.email t@t && "
        "git add -A && git commit -q -m init && git init -q --bare ../remote.git && "
        "git remote add origin ../remote.git");
  }
  // Test set-up only: the application runs git with separate arguments.
  void shell(const std::string& script) {
    ASSERT_EQ(
        std::system(("cd '" + project_.string() + "' && " + script + " >/dev/null 2>&1").c_str()),
        0)
        << script;
  }
  std::string git_out(const std::string& args) {
    const auto out = home_.path() / "git-out.txt";
    (void)std::system(
        ("git -C '" + project_.string() + "' " + args + " > '" + out.string() + "' 2>&1").c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool listed(const std::string& id) {
    const auto& s = win_->model().sessions;
    return std::ranges::any_of(s, [&](const app::SessionEntry& e) { return e.id == id; });
  }
  // A session whose turn edited the two files, open with the changes pane showing them; or,
  // with another prompt, the files its turn says it changed.
  std::string open_edited_session(ui::Appearance appearance,
                                  const std::string& prompt = "diff:apply", std::size_t files = 2) {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    open_window(ui::headless::Rendering::Pixels, appearance);
    EXPECT_TRUE(win_->pump_until([&] { return listed(id); }));
    EXPECT_TRUE(until_stream_connected(id));
    EXPECT_EQ(call("PATCH", "/session/" + id, R"({"title":"Return 0 from main"})").status, 200);
    EXPECT_TRUE(win_->pump_until([&] {
      return std::ranges::any_of(model().sessions, [&](const auto& e) {
        return e.id == id && e.title == "Return 0 from main";
      });
    }));
    EXPECT_TRUE(win_->window().click("session-" + id));
    win_->window().keystrokes("ctrl-shift-d");
    EXPECT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id, prompt),
              204);
    EXPECT_TRUE(win_->pump_until([&] {
      const auto& m = win_->model();
      return m.diff.files.size() == files && m.git && m.git->dirty &&
             std::ranges::none_of(m.sessions, [](const auto& s) { return s.running; });
    }));
    return id;
  }
  const app::AppModel& model() { return win_->model(); }
  // The accessible label the last frame gave a control, empty when it drew none.
  std::string label_of(const std::string& id) {
    win_->draw();
    for (const app::A11yNode& n : app::published_a11y_nodes(*win_->root().view.a11y))
      if (n.id == id) return n.label;
    return {};
  }
  // Every load of the active session's changes asked for has been answered.
  bool changes_settled() {
    const auto& root = win_->root();
    return !root.changes->changes_loading &&
           !model().diff_stale.contains(model().active_session_id.value_or(""));
  }
  void commit_in_pane(const std::string& message) {
    auto& w = win_->window();
    ASSERT_TRUE(w.click("git-commit-message"));
    w.type_text(message);
    ASSERT_TRUE(w.click("git-commit"));
    ASSERT_TRUE(win_->pump_until([&] {
      return model().git && !model().git->dirty && !win_->root().changes->git_running &&
             changes_settled();
    })) << "git read: "
        << bool(model().git) << ", dirty " << (model().git && model().git->dirty) << ", running "
        << bool(win_->root().changes->git_running) << ", changes loading "
        << win_->root().changes->changes_loading << ", stale "
        << model().diff_stale.contains(model().active_session_id.value_or(""))
        << ", events flooding " << win_->root().events_flooding;
    w.draw();
  }
  void write_project_file(const std::string& name, const std::string& text) {
    std::ofstream(project_ / name) << text;
  }
};

// A file of nine lines that the scripted edit makes the three of "int main() { return 0; }".
constexpr const char* kNineLines =
    "#include <cstdio>\n\nint main() {\n  std::puts(\"a\");\n  std::puts(\"b\");\n"
    "  std::puts(\"c\");\n  std::puts(\"d\");\n  return 1;\n}\n";

TEST_F(ChangesWindow, ACommentIsSentAsTheReviewPromptAndTheTreeIsCommittedAndPushed) {
  open_edited_session(ui::Appearance::Light);
  auto& w = win_->window();
  ASSERT_EQ(model().diff.files[0].path, "src/example.cpp");
  ASSERT_TRUE(w.bounds("diff-file-1"));
  EXPECT_EQ(model().git->branch, "main");

  // Row 3 of the first file is the added "  return 0;".
  ASSERT_TRUE(w.click("diff-comment-add-0-3"));
  w.type_text("Say why it returns 0");
  ASSERT_TRUE(w.click("diff-comment-save"));
  ASSERT_EQ(model().diff.comments.size(), 1u);
  EXPECT_EQ(model().diff.comments[0].line, 2u);
  w.draw();
  ASSERT_TRUE(w.bounds("diff-send-review"));

  ASSERT_TRUE(w.click("diff-send-review"));
  ASSERT_TRUE(win_->pump_until([&] {
    if (!model().diff.comments.empty()) return false;
    for (const auto& m : model().transcript)
      for (const auto& p : m.parts)
        if (const auto* text = std::get_if<app::TextPart>(&p);
            text && text->text.starts_with("Please address these review comments"))
          return true;
    return false;
  }));

  ASSERT_TRUE(w.click("git-commit-message"));
  w.type_text("Return 0 from main");
  ASSERT_TRUE(w.click("git-commit"));
  ASSERT_TRUE(win_->pump_until([&] { return model().git && !model().git->dirty; }));
  EXPECT_EQ(git_out("log -1 --format=%s"), "Return 0 from main\n");
  EXPECT_EQ(git_out("show HEAD:NOTES.md").substr(0, 7), "# Notes");

  w.draw();
  ASSERT_TRUE(w.click("git-push"));
  ASSERT_TRUE(win_->pump_until([&] {
    return model().git && model().git->ahead == 0 && !win_->root().changes->git_running;
  }));
  EXPECT_EQ(git_out("--git-dir=../remote.git log -1 --format=%s main"), "Return 0 from main\n");
}

TEST_F(ChangesWindow, CtrlEnterInTheCommentEditorKeepsTheCommentAndSendsTheReview) {
  open_edited_session(ui::Appearance::Light);
  auto& w = win_->window();
  ASSERT_TRUE(w.click("diff-comment-add-0-3"));
  w.type_text("Why 0?");
  w.keystrokes("ctrl-enter");
  ASSERT_TRUE(win_->pump_until([&] {
    for (const auto& m : model().transcript)
      for (const auto& p : m.parts)
        if (const auto* text = std::get_if<app::TextPart>(&p);
            text && text->text.starts_with("Please address these review comments") &&
            text->text.find("Why 0?") != std::string::npos)
          return true;
    return false;
  })) << "the typed comment went out in the review prompt";
  EXPECT_FALSE(win_->root().changes->pending_comment) << "the editor closed";
  // They stay until the engine has answered the prompt's request, which can come after the
  // stream brought the prompt.
  EXPECT_TRUE(win_->pump_until([&] { return model().diff.comments.empty(); }))
      << "the sent comments left the store";
}

TEST_F(ChangesWindow, ARefusedCommentKeepsItsEditorAndItsText) {
  open_edited_session(ui::Appearance::Light);
  auto& w = win_->window();
  auto root = ui::root_view<app::Root>(w.window());
  // The file left the session's changes after the frame was drawn: the model refuses the
  // comment, and its editor stays open with the text.
  ASSERT_TRUE(w.click("diff-comment-add-0-3"));
  w.type_text("Keep me");
  // A read of the changes still under way would bring the file back before the save.
  ASSERT_TRUE(win_->pump_until([&] { return changes_settled(); }));
  (void)root->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>&) {
    r.model.session_diffs[*r.model.active_session_id].clear();
  });
  ASSERT_TRUE(w.click("diff-comment-save"));
  ASSERT_TRUE(win_->root().changes->pending_comment);
  const auto comment = app::review_comment_field(win_->root(), win_->test_app().app());
  ASSERT_TRUE(comment);
  EXPECT_EQ(app::text_field_text(*comment, win_->test_app().app()), "Keep me");
  ASSERT_TRUE(win_->root().view.notice);
  EXPECT_EQ(**win_->root().view.notice, "not a changed file: src/example.cpp");
  EXPECT_TRUE(model().diff.comments.empty());
}

TEST_F(ChangesWindow, EachFileShowsItsChangeAsGitHasItAndACommitLeavesOnlyWhatGitDoesNotHold) {
  // The engine's record of the edit knows a file of three lines; the project's held nine, and
  // git ignores the notes the turn writes beside it.
  write_project_file("src/example.cpp", kNineLines);
  write_project_file(".gitignore", "NOTES.md\n");
  shell("git add -A && git commit -q -m nine");
  open_edited_session(ui::Appearance::Light);
  auto& w = win_->window();
  const app::DiffFileEntry& edited = model().diff.files[0];
  ASSERT_EQ(edited.path, "src/example.cpp");
  EXPECT_EQ(edited.deletions, 7u);
  EXPECT_EQ(edited.additions, 1u);
  std::vector<std::string> removed;
  for (const app::DiffLine& row : *edited.lines)
    if (row.kind == app::DiffLineKind::Removed) removed.push_back(row.text);
  ASSERT_FALSE(removed.empty());
  EXPECT_EQ(removed.front(), "#include <cstdio>");
  EXPECT_EQ(model().diff.files[1].path, "NOTES.md");

  ASSERT_TRUE(w.click("diff-pane-close"));
  EXPECT_EQ(label_of("rail-commit"), "Commit changes");
  w.keystrokes("ctrl-shift-d");
  w.draw();

  commit_in_pane("Return 0 from main");
  ASSERT_EQ(model().diff.files.size(), 1u) << "the committed file is no change any more";
  EXPECT_EQ(model().diff.files[0].path, "NOTES.md") << "what git does not hold stays as told";
  EXPECT_FALSE(w.bounds("diff-section-1"));
  ASSERT_TRUE(w.click("diff-pane-close"));
  EXPECT_EQ(label_of("rail-commit"), "Review changes") << "a clean tree is offered no commit";
}

TEST_F(ChangesWindow, AFailedReloadKeepsTheFilesAndTheCommentsOnThem) {
  open_edited_session(ui::Appearance::Light);
  auto& w = win_->window();
  ASSERT_TRUE(w.click("diff-comment-add-0-3"));
  w.type_text("Say why it returns 0");
  ASSERT_TRUE(w.click("diff-comment-save"));
  ASSERT_TRUE(win_->pump_until([&] { return changes_settled(); }));

  ASSERT_EQ(call("POST", "/standin/test-control", R"({"refuseDiffs":100})").status, 200);
  // Showing the pane again loads its changes again, and the engine fails the load.
  ASSERT_TRUE(w.click("diff-pane-close"));
  w.keystrokes("ctrl-shift-d");
  ASSERT_EQ(model().panes.right, "diff");
  ASSERT_TRUE(win_->pump_until([&] { return changes_settled(); }));
  w.draw();
  EXPECT_EQ(model().diff.files.size(), 2u);
  EXPECT_FALSE(w.bounds("diff-empty"));
  EXPECT_TRUE(w.bounds("diff-section-0"));
  EXPECT_TRUE(w.bounds("diff-comment-remove-0")) << "the comment stays under its line";
}

TEST_F(ChangesWindow, APushWithNowhereToGoSaysWhyAndAFailedOneIsAnErrorInWords) {
  shell("git remote remove origin");
  open_edited_session(ui::Appearance::Light);
  auto& w = win_->window();
  ASSERT_TRUE(win_->pump_until([&] { return model().git && !model().git->has_remote; }));
  w.draw();
  EXPECT_FALSE(app::push_enabled(win_->root()));
  EXPECT_EQ(app::push_refusal(win_->root()), std::string(app::kNoRemoteToPush));
  EXPECT_EQ(app::push_label(win_->root()), "Push") << "no count of commits with nowhere to go";
  ASSERT_TRUE(w.click("git-push"));
  ASSERT_TRUE(win_->root().view.notice);
  EXPECT_EQ(**win_->root().view.notice, app::kNoRemoteToPush);
  EXPECT_TRUE(win_->root().view.notice_is_error);
  EXPECT_FALSE(win_->root().changes->git_running) << "git was not asked to push";
  // The refusal reads the status again, for a remote added meanwhile.
  const auto& changes = *win_->root().changes;
  ASSERT_TRUE(win_->pump_until([&] { return changes.git_answered == changes.git_requested; }));

  // A remote whose address leads nowhere: the push runs, and git's failure reads as a sentence.
  shell("git remote add origin ../nowhere.git");
  ASSERT_TRUE(w.click("git-push"));
  ASSERT_TRUE(win_->pump_until([&] { return model().git && model().git->has_remote; }));
  w.draw();
  ASSERT_TRUE(app::push_enabled(win_->root()));
  ASSERT_TRUE(w.click("git-push"));
  ASSERT_TRUE(win_->pump_until([&] { return !win_->root().changes->git_running; }));
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& notice = win_->root().view.notice;
    return notice && **notice != app::kNoRemoteToPush;
  }));
  EXPECT_EQ(**win_->root().view.notice,
            "The remote's address leads to no repository. Check it with git remote -v.");
  EXPECT_TRUE(win_->root().view.notice_is_error);
}

TEST_F(ChangesWindow, CapturedFramesOfALongFileItsCutAndTheTreeAfterACommit) {
  std::string long_file;
  for (int i = 1; i <= 700; ++i) long_file += "  step(" + std::to_string(i) + ");\n";
  write_project_file("src/example.cpp", long_file);
  shell("git add -A && git commit -q -m long && git tag long");
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    win_.reset();
    shell("git reset -q --hard long && git clean -qfd");
    open_edited_session(appearance);
    auto& w = win_->window();
    // A hunk, 700 removed, 3 added: the rows drawn are kept, the rest counted.
    ASSERT_EQ(model().diff.files[0].lines->size() + model().diff.files[0].rows_left_out, 704u);
    auto capture = [&](const std::string& name) {
      w.move_to(ui::Point{ui::px(20), ui::px(800)});
      w.draw();
      if (const char* keep = std::getenv("QV_KEEP_FRAMES"))
        (void)w.write_png(std::string(keep) + "/" + name);
      auto same = ui::headless::match_reference(w.capture(), std::string(QV_TEST_DATA) + "/" + name,
                                                48, 20000);
      EXPECT_TRUE(same.has_value()) << name << ": " << same.error();
    };
    capture(std::string("changes_pane_long_") + suffix + ".png");
    // The second file's section at the top, then a little back: the first file's cut.
    ASSERT_TRUE(w.click("diff-file-1"));
    w.draw();
    ASSERT_TRUE(w.scroll("diff-scroll", ui::Point{ui::px(0), ui::px(80)}));
    w.draw();
    ASSERT_TRUE(w.bounds("diff-more-0"));
    capture(std::string("changes_pane_cut_") + suffix + ".png");
    commit_in_pane("Return 0 from main");
    ASSERT_TRUE(model().diff.files.empty());
    capture(std::string("changes_pane_committed_") + suffix + ".png");
  }
}

// A file that holds no text, changed in the tree: its section says so with its sizes, and
// draws no rows of it.
TEST_F(ChangesWindow, ABinaryFileIsToldApartWithItsSizes) {
  std::string bytes(1500, 'x');
  bytes[100] = '\0';
  std::ofstream(project_ / "data.bin", std::ios::binary) << bytes;
  shell("git add -A && git commit -q -m data");
  bytes.resize(3000, '\xff');
  std::ofstream(project_ / "data.bin", std::ios::binary) << bytes;
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    win_.reset();
    open_edited_session(appearance, "read:data.bin diff", 1);
    auto& w = win_->window();
    ASSERT_TRUE(win_->pump_until([&] { return changes_settled(); }));
    w.move_to(ui::Point{ui::px(20), ui::px(800)});
    w.draw();
    const std::string name = std::string("changes_pane_binary_") + suffix + ".png";
    if (const char* keep = std::getenv("QV_KEEP_FRAMES"))
      (void)w.write_png(std::string(keep) + "/" + name);
    ASSERT_EQ(model().diff.files.size(), 1u);
    EXPECT_EQ(model().diff.files[0].path, "data.bin");
    EXPECT_TRUE(w.bounds("diff-note-0"));
    EXPECT_EQ(app::diff_note_text(model().diff.files[0]), "Binary file · 1.5 KB → 2.9 KB");
    EXPECT_TRUE(!model().diff.files[0].lines || model().diff.files[0].lines->empty());
  }
}

TEST_F(ChangesWindow, CapturedFramesInLightAndDark) {
  for (auto [appearance, name] : {std::pair{ui::Appearance::Light, "changes_pane_light.png"},
                                  std::pair{ui::Appearance::Dark, "changes_pane_dark.png"}}) {
    win_.reset();
    shell("git checkout -q -- . && git clean -qfd");
    open_edited_session(appearance);
    auto& w = win_->window();
    ASSERT_TRUE(w.click("diff-comment-add-0-3"));
    w.type_text("Say why it returns 0");
    ASSERT_TRUE(w.click("diff-comment-save"));
    ASSERT_EQ(model().diff.comments.size(), 1u);
    w.move_to(ui::Point{ui::px(20), ui::px(800)});
    w.draw();
    if (const char* keep = std::getenv("QV_KEEP_FRAMES"))
      (void)w.write_png(std::string(keep) + "/" + name);
    const std::string path = std::string(QV_TEST_DATA) + "/" + name;
    auto same = ui::headless::match_reference(w.capture(), path, 48, 20000);
    EXPECT_TRUE(same.has_value()) << name << ": " << same.error();
  }
}

}  // namespace
