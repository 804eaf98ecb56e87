// Attachments, the lightbox and the file pane in the window on the headless backend against the
// stand-in engine, driven as a person would: files dropped on the composer become chips and
// travel with the prompt as file parts; a pasted picture is attached; a file opens in the pane
// at a line; a PDF's pages open in the lightbox. Frames are captured in light and dark.
#include "app/src/core/media_view_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/picture_cache.h"
#include "app/src/core/run_command.h"
#include "app/src/media/attachments.h"
#include "app/src/media/file_media.h"
#include "app/src/views/media/media_commands.h"
#include "app/src/views/media/media_feature.h"
#include "app/tests/support/frame_ink.h"
#include "app/tests/support/media_fixtures.h"
#include "app/tests/support/standin_window.h"
#include "json/src/reader.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sys/stat.h>

#include <fstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class WindowMedia : public apptest::StandinWindow {
 protected:
  ui::headless::TestWindow& w() { return win_->window(); }
  const app::AppModel& model() { return win_->model(); }
  app::Root& root() { return win_->root(); }

  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path p = project_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string open_session(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
                           ui::Appearance appearance = ui::Appearance::Light) {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    // A fixed title: the engine's own names the minute the session was made.
    call("PATCH", "/session/" + id, R"({"title":"Pictures and files"})");
    open_window(rendering, appearance);
    EXPECT_TRUE(win_->pump_until([&] {
      return std::ranges::any_of(model().sessions, [&](const auto& s) { return s.id == id; });
    }));
    EXPECT_TRUE(w().click("session-" + id));
    EXPECT_TRUE(win_->pump_until([&] { return model().active_session_id == id; }));
    return id;
  }
  json::Value dispatch(app::RootCommand command) {
    json::Value result;
    auto entity = ui::root_view<app::Root>(w().window());
    (void)entity->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      result = app::dispatch_command(r, std::move(command), w().window(), cx);
    });
    w().draw();
    return result;
  }
  std::string notice() {
    const auto& n = root().view.notice;
    return n && *n ? **n : std::string();
  }
  // Draws until no picture waits for the decoder.
  bool pictures_settled() {
    return win_->pump_until([&] {
      w().window().refresh();
      w().draw();
      return root().view.pictures->pending.empty();
    });
  }
  void drop_on_composer(std::vector<fs::path> paths) {
    const auto box = w().bounds("composer");
    ASSERT_TRUE(box.has_value());
    w().drop_files(box->center(), std::move(paths));
  }
  void expect_frame(const std::string& name) {
    w().window().refresh();
    w().draw();
    auto frame = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/" + name + ".png", 48, 20000);
    EXPECT_TRUE(frame.has_value()) << name << ": " << frame.error();
  }
};

TEST_F(WindowMedia, DroppedFilesBecomeChipsAndTravelWithThePromptAsFileParts) {
  const std::string id = open_session();
  const std::string png = write("shot.png", apptest::png_bytes(64, 48));
  const std::string pdf = write("two-pages.pdf", apptest::pdf_bytes(2));
  const std::string txt = write("notes.txt", "remember the milk\n");
  drop_on_composer({png, pdf, txt});
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 3; }));
  ASSERT_TRUE(pictures_settled());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w().bounds(fmt::format("attachment-{}", i))) << i;
  EXPECT_TRUE(w().bounds("remove-attachment-0"));
  const auto chip = w().bounds("attachment-0");
  ASSERT_TRUE(chip.has_value());
  EXPECT_EQ(chip->size.height.f(), 56) << "a small picture chip is 56 high";
  EXPECT_NEAR(chip->size.width.f(), 64.0f * 56 / 48, 0.5f);

  EXPECT_TRUE(w().click("composer"));
  w().type_text("look at these");
  ASSERT_TRUE(w().click("send"));
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.empty(); }));
  // The stand-in keeps the prompt's parts as the user message it stores.
  json::Value parts;
  ASSERT_TRUE(win_->pump_until(
      [&] {
        auto reply = call("GET", "/session/" + id + "/message");
        auto messages = json::parse(reply.body);
        if (!messages || !messages->is_array()) return false;
        for (const json::Value& m : messages->as_array())
          if (const json::Value* role = m.pointer("/info/role");
              role && role->is_string() && role->as_string() == "user")
            parts = *m.find("parts");
        return parts.is_array() && parts.as_array().size() == 4;
      },
      10s));
  std::vector<std::string> files;
  for (const json::Value& p : parts.as_array())
    if (p.find("type")->as_string() == "file")
      files.push_back(p.find("mime")->as_string() + " " + p.find("filename")->as_string() + " " +
                      p.find("url")->as_string().substr(0, 22));
  EXPECT_EQ(files, (std::vector<std::string>{
                       "image/png shot.png data:image/png;base64,",
                       "application/pdf two-pages.pdf file://" + project_.string().substr(0, 15),
                       "text/plain notes.txt file://" + project_.string().substr(0, 15),
                   }));
  // The sent message shows its files as large chips, counted among all its parts.
  ASSERT_TRUE(win_->pump_until([&] {
    return std::ranges::any_of(model().transcript, [](const auto& m) { return m.role == "user"; });
  }));
  const auto sent = std::ranges::find(model().transcript, "user", &app::TranscriptMessage::role);
  ASSERT_TRUE(pictures_settled());
  EXPECT_TRUE(w().bounds(fmt::format("sent-file-{}-1", sent->id)));
  EXPECT_FALSE(w().bounds(fmt::format("remove-sent-file-{}-1", sent->id)));
  // A sent picture opens in the lightbox at fit.
  ASSERT_TRUE(w().click(fmt::format("sent-file-{}-1", sent->id)));
  ASSERT_TRUE(root().view.media->lightbox.has_value());
  EXPECT_EQ(root().view.media->lightbox->name, "shot.png");
  EXPECT_EQ(root().view.media->lightbox->zoom, 0);
  // "+" zooms and keeps it open; the close button closes it.
  ASSERT_TRUE(w().click("lightbox-in"));
  ASSERT_TRUE(root().view.media->lightbox.has_value());
  EXPECT_EQ(root().view.media->lightbox->zoom, 1);
  ASSERT_TRUE(w().click("lightbox-close"));
  EXPECT_FALSE(root().view.media->lightbox.has_value());
  // A sent file chip opens the file in the pane at line 1.
  ASSERT_TRUE(w().click(fmt::format("sent-file-{}-3", sent->id)));
  ASSERT_TRUE(model().file.has_value());
  EXPECT_EQ(model().file->line, 1u);
  EXPECT_EQ(model().panes.right, "file");
}

TEST_F(WindowMedia, ARefusedFileSaysWhyAndARemovedChipGoes) {
  open_session();
  drop_on_composer({write("p.JPG", std::string(5'242'881, 'x'))});
  ASSERT_TRUE(win_->pump_until([&] { return notice() == "p.JPG is larger than 5 MB"; }));
  EXPECT_TRUE(model().composer.attachments.empty());
  drop_on_composer({write("a.txt", "a"), write("b.txt", "b")});
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 2; }));
  ASSERT_TRUE(w().click("remove-attachment-0"));
  ASSERT_EQ(model().composer.attachments.size(), 1u);
  EXPECT_EQ(model().composer.attachments[0].name, "b.txt");
}

TEST_F(WindowMedia, APipeAmongTheDroppedFilesIsNamedAndTheOthersStillArrive) {
  open_session();
  const fs::path pipe = project_ / "stream.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  drop_on_composer({pipe, write("after.txt", "later words\n")});
  ASSERT_TRUE(win_->pump_until([&] { return notice() == "stream.txt is not a file"; }));
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 1; }));
  EXPECT_EQ(model().composer.attachments[0].name, "after.txt");
  EXPECT_TRUE(root().view.media->attaching.empty()) << "no load waits behind the pipe";
}

// A drop of more files than a message takes attaches the first of them in their order and says
// how many were left out; the loads under way count, and a removed chip makes room again.
TEST_F(WindowMedia, AMessageTakesItsShareOfTheDroppedFilesAndSaysHowManyWereLeftOut) {
  open_session(ui::headless::Rendering::Pixels);
  std::vector<fs::path> files;
  for (std::size_t i = 0; i < app::kMaxAttachments + 20; ++i)
    files.push_back(write(fmt::format("f{:03}.txt", i), "x"));
  drop_on_composer(files);
  EXPECT_EQ(notice(), "20 files were left out: a message takes at most 100 files");
  EXPECT_EQ(root().view.media->attaching.size() + model().composer.attachments.size(),
            app::kMaxAttachments)
      << "no load starts for a file left out";
  drop_on_composer({write("late.txt", "x")});
  EXPECT_EQ(notice(), "1 file was left out: a message takes at most 100 files")
      << "a load under way holds its place";
  ASSERT_TRUE(win_->pump_until(
      [&] { return model().composer.attachments.size() == app::kMaxAttachments; }));
  EXPECT_EQ(model().composer.attachments.back().name, "f099.txt");
  w().draw();
  const auto field = w().bounds("composer"), card = w().bounds("composer-card");
  ASSERT_TRUE(field && card);
  EXPECT_LE(field->bottom().f(), w().window().viewport_size().height.f())
      << "the chips scroll; the text field stays in the window";
  EXPECT_LT(card->size.height.f(), 300);
  write_frames("hundred_chips");

  ASSERT_TRUE(w().click("remove-attachment-0"));
  drop_on_composer({write("late.txt", "x")});
  ASSERT_TRUE(
      win_->pump_until([&] { return model().composer.attachments.back().name == "late.txt"; }));
  EXPECT_EQ(model().composer.attachments.size(), app::kMaxAttachments);
}

TEST_F(WindowMedia, ZoomingKeepsThePicturesCentreAtTheStagesCentre) {
  open_session();
  drop_on_composer({write("wide.png", apptest::png_bytes(1600, 1200)),
                    write("small.png", apptest::png_bytes(64, 48))});
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 2; }));
  ASSERT_TRUE(pictures_settled());
  for (int chip : {0, 1}) {
    ASSERT_TRUE(w().click(fmt::format("attachment-{}", chip)));
    ASSERT_TRUE(root().view.media->lightbox.has_value());
    // Fit, then 100 % and 200 % with "+": a picture larger than the stage is scrolled so that
    // its centre stays at the stage's; a smaller one is centred.
    for (float zoom : {0.0f, 1.0f, 2.0f}) {
      if (zoom > 0) { ASSERT_TRUE(w().click("lightbox-in")); }
      ASSERT_EQ(root().view.media->lightbox->zoom, zoom);
      w().window().refresh();
      w().draw();
      const auto picture = w().bounds("lightbox-image");
      const auto stage = w().bounds("lightbox-stage");
      ASSERT_TRUE(picture && stage);
      EXPECT_NEAR(picture->center().x.f(), stage->center().x.f(), 1) << chip << " at " << zoom;
      EXPECT_NEAR(picture->center().y.f(), stage->center().y.f(), 1) << chip << " at " << zoom;
    }
    ASSERT_TRUE(w().click("lightbox-close"));
  }
}

TEST_F(WindowMedia, APictureOpensOverTheWindowWithTheSidebarHidden) {
  open_session();
  drop_on_composer({write("shot.png", apptest::png_bytes(64, 48))});
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 1; }));
  ASSERT_TRUE(pictures_settled());
  ASSERT_TRUE(w().click("collapse-sidebar"));
  ASSERT_FALSE(root().view.sidebar_shown);
  ASSERT_TRUE(w().click("attachment-0"));
  ASSERT_TRUE(root().view.media->lightbox.has_value());
  EXPECT_TRUE(w().bounds("lightbox-image")) << "the open picture is drawn";
  ASSERT_TRUE(w().click("lightbox-close"));
  EXPECT_FALSE(root().view.media->lightbox.has_value());
}

TEST_F(WindowMedia, OneClickOnAChipsRemoveButtonRemovesItAndOpensNothing) {
  open_session();
  drop_on_composer({write("shot.png", apptest::png_bytes(64, 48)), write("notes.txt", "words\n")});
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 2; }));
  ASSERT_TRUE(pictures_settled());
  // The picture chip opens the lightbox and the text chip the file pane, each on a click of its
  // own body; the × on each takes its click alone.
  for (const char* name : {"shot.png", "notes.txt"}) {
    ASSERT_EQ(model().composer.attachments.front().name, name);
    ASSERT_TRUE(w().click("remove-attachment-0")) << name;
    EXPECT_TRUE(std::ranges::none_of(model().composer.attachments, [&](const auto& a) {
      return a.name == name;
    })) << name;
    EXPECT_FALSE(root().view.media->lightbox.has_value()) << name;
    EXPECT_FALSE(model().file.has_value()) << name;
    EXPECT_NE(model().panes.right, "file") << name;
  }
  EXPECT_TRUE(model().composer.attachments.empty());
}

TEST_F(WindowMedia, APastedPictureIsSavedPrivatelyAndAttachedWhileTextStillPastes) {
  open_session();
  ASSERT_TRUE(w().click("composer"));
  const std::string png = apptest::png_bytes(20, 10);
  win_->test_app().platform().write_clipboard(
      ui::ClipboardItem{std::nullopt, ui::ClipboardImage{"png", {png.begin(), png.end()}}, {}});
  w().keystrokes("ctrl-v");
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 1; }));
  const app::Attachment& a = model().composer.attachments[0];
  EXPECT_TRUE(a.name.starts_with("Pasted image ") && a.name.ends_with(".png")) << a.name;
  EXPECT_EQ(fs::path(a.path).parent_path().filename(), "quelvarine-pasted");
  EXPECT_EQ(a.media.pixel_size, (app::PixelSize{20, 10}));
  EXPECT_EQ(model().composer.text, "") << "a picture paste types nothing";

  win_->test_app().platform().write_clipboard(ui::ClipboardItem{"typed words", std::nullopt, {}});
  w().keystrokes("ctrl-v");
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.text == "typed words"; }));
  EXPECT_EQ(model().composer.attachments.size(), 1u);
}

// Copied files reach the composer as themselves: a file manager's URI list (beside the bogus
// picture its owner may offer) or a text of file URLs attaches the file; a folder is refused by
// name; bytes offered as a picture that are none are no attachment; a text that only mentions a
// file URL pastes as text; a URL whose name holds a NUL is dropped, as a drag drops it.
TEST_F(WindowMedia, PastedFileAddressesAttachTheFilesAndNoPictureThatIsNone) {
  open_session(ui::headless::Rendering::Pixels);
  const std::string notes = write("two words.txt", "remember the milk\n");
  fs::create_directories(project_ / "docs");
  const std::string notes_url = *app::file_url_for_path(notes);
  const std::string not_png = "file://" + notes + "\n";
  const ui::ClipboardImage bogus{"png", {not_png.begin(), not_png.end()}};
  struct Case {
    std::string what;
    ui::ClipboardItem clipboard;
    std::vector<std::string> attached;
    std::string notice;
    std::string typed;
  };
  const Case cases[] = {
      {"a URI list beside a picture that is none",
       {std::nullopt, bogus, {}, "# copied\r\n" + notes_url + "\r\n"},
       {"two words.txt"},
       "",
       ""},
      {"a file manager's text of file URLs",
       {"copy\n" + notes_url, std::nullopt, {}, {}},
       {"two words.txt"},
       "",
       ""},
      {"a folder",
       {std::nullopt, std::nullopt, {}, *app::file_url_for_path((project_ / "docs").string())},
       {},
       "docs is not a file",
       ""},
      {"picture bytes that are none",
       {std::nullopt, bogus, {}, {}},
       {},
       "cannot read the pasted picture: the clipboard holds no picture",
       ""},
      {"a text mentioning a file URL",
       {"see " + notes_url, bogus, {}, {}},
       {},
       "",
       "see " + notes_url},
      // A NUL would cut the name opened short of the name shown, as a picture's.
      {"a file URL whose name a NUL cuts short, beside one that names a file",
       {std::nullopt, std::nullopt, {}, notes_url + "%00.png\r\n" + notes_url + "\r\n"},
       {"two words.txt"},
       "",
       ""},
      {"only a file URL whose name a NUL cuts short",
       {notes_url + "%00.png", std::nullopt, {}, notes_url + "%00.png\r\n"},
       {},
       "",
       ""},
  };
  ASSERT_TRUE(w().click("composer"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root().model.composer.attachments.clear();
    root().view.notice.reset();
    w().keystrokes("ctrl-a backspace");
    win_->test_app().platform().write_clipboard(c.clipboard);
    w().keystrokes("ctrl-v");
    if (!c.notice.empty()) {
      ASSERT_TRUE(win_->pump_until([&] { return notice() == c.notice; }));
    }
    ASSERT_TRUE(win_->pump_until([&] {
      return model().composer.attachments.size() == c.attached.size() &&
             root().view.media->attaching.empty();
    }));
    for (std::size_t i = 0; i < c.attached.size(); ++i)
      EXPECT_EQ(model().composer.attachments[i].name, c.attached[i]);
    EXPECT_EQ(model().composer.text, c.typed);
    if (&c == &cases[0]) write_frames("pasted_file_address");
  }
}

TEST_F(WindowMedia, AFileOpensInThePaneAtItsLine) {
  open_session();
  std::string source;
  for (int i = 1; i <= 120; ++i) source += fmt::format("let line_{} = {};\n", i, i);
  write("src/main.rs", source);
  EXPECT_TRUE(app::result_error(dispatch(app::command::OpenFile{"src/main.rs", 42})) ==
              std::nullopt);
  ASSERT_TRUE(win_->pump_until([&] {
    w().draw();
    return w().bounds("file-line-41").has_value();
  }));
  EXPECT_EQ(model().panes.right, "file");
  EXPECT_TRUE(w().bounds("file-tab-line")) << "the tab names line 42";
  EXPECT_FALSE(w().bounds("file-line-0")) << "the list starts four lines above line 42";
  ASSERT_TRUE(w().click("file-copy-path"));
  EXPECT_EQ(notice(), "Copied the path");
  EXPECT_EQ(model().clipboard.text, (project_ / "src/main.rs").string());
  root().view.notice.reset();
  ASSERT_TRUE(w().click("file-pane-open"));
  EXPECT_EQ(win_->test_app().platform().opened_urls.back(),
            "file://" + (project_ / "src/main.rs").string());
  win_->test_app().run_until_parked();
  EXPECT_EQ(notice(), "") << "an opened file says nothing";
  // The desktop has no application for it: the pane says so, long enough to read.
  win_->test_app().platform().open_url_failure = "no application on this desktop opens it";
  ASSERT_TRUE(w().click("file-pane-open"));
  ASSERT_TRUE(win_->pump_until([&] {
    return notice() == "Could not open main.rs: no application on this desktop opens it";
  }));
  EXPECT_TRUE(root().view.notice_is_error);
  win_->test_app().advance_clock(app::kNoticeTime + std::chrono::milliseconds(1));
  EXPECT_EQ(notice(), "Could not open main.rs: no application on this desktop opens it")
      << "a failure the person caused outlasts a notice";
  win_->test_app().advance_clock(app::kFailureNoticeTime - app::kNoticeTime);
  EXPECT_EQ(notice(), "");
  ASSERT_TRUE(w().click("file-tab-close"));
  EXPECT_EQ(model().panes.right, "none");
  EXPECT_TRUE(model().file.has_value()) << "closing only hides the pane";

  // A file that is no text says so in the pane.
  write("blob.bin", std::string("a\0b", 3));
  dispatch(app::command::OpenFile{"blob.bin", 0});
  ASSERT_TRUE(win_->pump_until(
      [&] { return std::holds_alternative<app::file_text::Error>(root().view.media->file.text); }));
  EXPECT_EQ(std::get<app::file_text::Error>(root().view.media->file.text).text,
            app::shown_file_path((project_ / "blob.bin").string()) + " is a binary file");
}

// The file's code reads in the fixed-width face: ten narrow letters take twice the room of five
// wide ones, where a face of varying widths draws the wide ones longer.
TEST_F(WindowMedia, TheFilePaneDrawsCodeInTheFixedWidthFace) {
  open_session(ui::headless::Rendering::Pixels);
  write("src/widths.txt", "iiiiiiiiii\nMMMMM\n");
  dispatch(app::command::OpenFile{"src/widths.txt", 0});
  ASSERT_TRUE(win_->pump_until([&] {
    w().draw();
    return w().bounds("file-line-1").has_value();
  }));
  const auto narrow = apptest::ink_right_edge(w(), "file-line-0");
  const auto wide = apptest::ink_right_edge(w(), "file-line-1");
  ASSERT_TRUE(narrow && wide);
  EXPECT_GT(*narrow, *wide + 20) << "ten letters of one advance each, against five";
}

TEST_F(WindowMedia, APdfsPagesOpenInTheLightbox) {
  if (!app::find_pdftoppm()) GTEST_SKIP() << "pdftoppm is not installed";
  open_session();
  fs::copy_file(fs::path(QV_TEST_DATA) / "two-pages.pdf", project_ / "two-pages.pdf");
  dispatch(app::command::OpenFile{"two-pages.pdf", 0});
  ASSERT_TRUE(win_->pump_until([&] {
    return std::holds_alternative<app::file_media::Pages>(root().view.media->file.media);
  }));
  ASSERT_TRUE(pictures_settled());
  ASSERT_TRUE(w().bounds("file-page-1"));
  EXPECT_NEAR(w().bounds("file-page-0")->size.height.f(), 428.0f * 147 / 110, 0.5f);
  ASSERT_TRUE(w().click("file-page-0"));
  ASSERT_TRUE(root().view.media->lightbox.has_value());
  EXPECT_EQ(root().view.media->lightbox->name, "two-pages.pdf · page 1 of 2");
  EXPECT_EQ(root().view.media->lightbox->zoom, 0);
  ASSERT_TRUE(w().click("lightbox-image"));
  EXPECT_EQ(root().view.media->lightbox->zoom, 1) << "a click on the picture goes to 100 %";
  // A press beside the picture, on the backdrop, closes it.
  w().click(ui::Point{ui::px(8), ui::px(300)});
  EXPECT_FALSE(root().view.media->lightbox.has_value());
}

TEST_F(WindowMedia, CapturedChipsPaneAndLightboxInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    win_.reset();
    // The file pane shows the path under the home as "~", not the test's temporary folder.
    qvtest::ScopedEnv home{{"HOME", home_.path().string()}};
    open_session(ui::headless::Rendering::Pixels, appearance);
    // The rail names the test's own temporary folder, which differs from run to run.
    root().model.panes.rail = false;
    drop_on_composer({write("shot.png", apptest::png_bytes(64, 48)),
                      write("a-rather-long-report-for-the-team.txt", "words\n")});
    ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 2; }));
    write("src/lib.rs", "// the library\nfn add(a: i32, b: i32) -> i32 {\n    a + b\n}\n");
    dispatch(app::command::OpenFile{"src/lib.rs", 2});
    ASSERT_TRUE(win_->pump_until([&] { return w().bounds("file-line-3").has_value(); }));
    ASSERT_TRUE(pictures_settled());
    w().move_to(ui::Point{ui::px(5), ui::px(5)});
    expect_frame(std::string("media_chips_pane_") + suffix);
    ASSERT_TRUE(w().click("attachment-0"));
    ASSERT_TRUE(pictures_settled());
    expect_frame(std::string("media_lightbox_") + suffix);
  }
}

}  // namespace
