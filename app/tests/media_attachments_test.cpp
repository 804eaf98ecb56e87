// A chosen path made into an attachment, with the sentences that refuse one (a pipe or a device
// among them, refused without waiting); what a sent file part shows; file URLs.
#include "app/src/media/attachments.h"
#include "app/tests/support/media_fixtures.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Each test puts real files, pipes or links into a temporary folder of its own, hands their paths
// to app::load_attachment and checks the answer. That answer holds either an attachment, with its
// name, MIME type, URL and media, or a sentence that names the file. The last test goes the other
// way, from a URL back to the media it stands for, and checks the helpers that build such URLs.
class Attachments : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  qvtest::TempDir dir_;
};

// The files hold nothing but the letter x, so the kind comes from the extension, in either case,
// and not from the content. 5 MB means 5 × 1024 × 1024 = 5,242,880 bytes, and a file of exactly
// that size still passes.
TEST_F(Attachments, PicturesAndPdfsAreAttachedUpToTheirLimitsAndRefusedPastThem) {
  struct Case {
    std::string name;
    std::size_t size;
    std::string mime_or_error;
  };
  const Case cases[] = {
      {"p.JPG", 5'242'880, "image/jpeg"},
      {"q.JPG", 5'242'881, "q.JPG is larger than 5 MB"},
      {"doc.Pdf", 10'485'760, "application/pdf"},
      {"big.pdf", 10'485'761, "big.pdf is larger than 10 MB"},
  };
  for (const Case& c : cases) {
    const std::string path = write(c.name, std::string(c.size, 'x'));
    auto got = app::load_attachment(path);
    // A MIME type has no space and an error sentence has, so the space tells which outcome the
    // case expects.
    if (c.mime_or_error.find(' ') != std::string::npos) {
      ASSERT_FALSE(got.has_value()) << c.name;
      EXPECT_EQ(got.error(), c.mime_or_error);
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error();
    EXPECT_EQ(got->mime, c.mime_or_error);
    EXPECT_EQ(got->name, c.name);
    EXPECT_EQ(got->media.size, c.size);
    // A PDF is passed on by its canonical path, while a picture travels as bytes inside its URL.
    if (c.mime_or_error == "application/pdf") {
      EXPECT_EQ(got->url, "file://" + fs::canonical(path).string());
      EXPECT_EQ(got->media.local_file, fs::canonical(path).string());
      EXPECT_FALSE(got->media.picture);
    } else {
      // "eHh4" is the base64 of the first three bytes, "xxx".
      EXPECT_TRUE(got->url.starts_with("data:image/jpeg;base64,eHh4"));
      ASSERT_TRUE(got->media.picture);
      EXPECT_EQ(got->media.picture->bytes.size(), c.size);
    }
  }
}

TEST_F(Attachments, OtherFilesAttachAsTextOnlyWhenTheyReadAsText) {
  // 8,191 ASCII bytes and then the first byte of "é": cut by the 8,192-byte limit.
  const std::string cut = std::string(8191, 'a') + "\xc3\xa9 more";
  const std::string nul_late = std::string(9000, 'b') + '\0';
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<std::string> error;
  };
  // The explicit length 5 keeps the NUL inside bin.dat's text, and \xe9 followed by a space is not
  // valid UTF-8. The NUL of late-nul.log stands at offset 9000, past the part that is examined.
  const Case cases[] = {
      {"NOTES", "plain words\n", std::nullopt},
      {".bashrc", "export A=1\n", std::nullopt},
      {"cut.txt", cut, std::nullopt},
      {"late-nul.log", nul_late, std::nullopt},
      {"bin.dat", std::string("ab\0cd", 5),
       "bin.dat: can't be attached: attach a picture, a PDF or a text file"},
      {"latin1.txt", "caf\xe9 au lait",
       "latin1.txt: can't be attached: attach a picture, a PDF or a text file"},
  };
  for (const Case& c : cases) {
    auto got = app::load_attachment(write(c.name, c.bytes));
    if (c.error) {
      ASSERT_FALSE(got.has_value()) << c.name;
      EXPECT_EQ(got.error(), *c.error);
    } else {
      ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error();
      EXPECT_EQ(got->mime, "text/plain") << c.name;
      EXPECT_TRUE(got->url.starts_with("file:///")) << got->url;
    }
  }
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(app::load_attachment((dir_ / "folder").string()).error(), "folder is not a file");
  EXPECT_TRUE(app::load_attachment((dir_ / "gone.png").string())
                  .error()
                  .starts_with("cannot read gone.png: No such file or directory"));
}

TEST_F(Attachments, WhatIsNoRegularFileIsRefusedAtOnceAndNamed) {
  // A pipe no one writes to, under each kind of name, and a device behind a link.
  struct Case {
    std::string name;
    bool fifo;
  };
  const Case cases[] = {
      {"pipe.png", true}, {"pipe.pdf", true}, {"pipe", true}, {"zero.png", false}, {"zero", false}};
  for (const Case& c : cases) {
    const fs::path path = dir_ / c.name;
    if (c.fifo)
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else
      fs::create_symlink("/dev/zero", path);
    // The outer optional tells whether the load answered at all, the inner expected what it
    // answered. An empty optional therefore means a blocked load, not a refusal.
    auto answered = apptest::answered_unblocked<std::expected<app::Attachment, std::string>>(
        [p = path.string()] { return app::load_attachment(p); }, path);
    ASSERT_TRUE(answered.has_value()) << c.name << ": the load blocked";
    auto result = *answered;
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error(), c.name + " is not a file");
  }
}

TEST_F(Attachments, APictureKnowsItsPixelSizeAndAnSvgHasNone) {
  auto png = app::load_attachment(write("shot.png", apptest::png_bytes(30, 20)));
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->media.pixel_size, (app::PixelSize{30, 20}));
  auto svg = app::load_attachment(
      write("mark.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)"));
  ASSERT_TRUE(svg.has_value());
  EXPECT_EQ(svg->mime, "image/svg+xml");
  EXPECT_TRUE(svg->media.picture);
  // The SVG declares a width and height of 4, yet no pixel size is reported for it.
  EXPECT_FALSE(svg->media.pixel_size);
}

TEST_F(Attachments, ASentFilePartShowsWhatItsUrlCarries) {
  auto text = app::decode_data_url_media("text/plain", "data:text/plain;base64,aGk=");
  EXPECT_EQ(text.size, 2u);
  EXPECT_FALSE(text.picture);
  const std::string pdf = write("a b.pdf", "%PDF-1.4 tiny");
  auto url = app::file_url_for_path(pdf);
  ASSERT_TRUE(url.has_value());
  EXPECT_NE(url->find("a%20b.pdf"), std::string::npos);
  auto file = app::decode_data_url_media("application/pdf", *url);
  // The 13 bytes are counted from the file on disk, since its URL carries none.
  EXPECT_EQ(file.size, 13u);
  EXPECT_EQ(file.local_file, pdf);
  EXPECT_FALSE(file.picture);
  // Text that is neither a data URL nor a file URL gives empty media.
  EXPECT_EQ(app::decode_data_url_media("image/png", "x"), app::AttachmentMedia{});
  EXPECT_FALSE(app::file_url_for_path("relative/x.txt"));
  // Of the 4 bytes, "hi!" fills one group of three and the lone "?" needs two padding signs.
  EXPECT_EQ(app::base64_encode("hi!?"), "aGkhPw==");
}

}  // namespace
