// What the file pane loads: a text file's highlighted lines within its limits, a picture as
// one page, a PDF's pages from pdftoppm, and the pdftoppm search.
#include "app/src/media/file_media.h"
#include "app/tests/support/media_fixtures.h"
#include "platform/src/private_folder.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Builds small files in a temporary folder and loads them the two ways the pane can:
// app::load_file_preview for text and app::load_file_media for pictures and PDFs, whose kind the
// caller states. Both take the real path and a separate name for messages, and give either content
// or a sentence. The PDF tests run the machine's own pdftoppm and are skipped where its presence
// or absence does not suit them; the last test checks the search for that program without running
// it.
class FileMedia : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  qvtest::TempDir dir_;
};

TEST_F(FileMedia, TextIsShownUpToOneMebibyteUnlessItIsBinary) {
  // The limit is inclusive: 1024 × 1024 = 1,048,576 bytes pass and one more is refused. The second
  // argument is what the error shows in place of the path.
  auto exact = app::load_file_preview(write("a.txt", std::string(1'048'576, 'a')), "~/a.txt");
  EXPECT_TRUE(exact.has_value());
  auto over = app::load_file_preview(write("b.txt", std::string(1'048'577, 'a')), "~/b.txt");
  EXPECT_EQ(over.error(), "~/b.txt is too large to preview");
  auto late_nul = app::load_file_preview(write("c.txt", std::string(8192, 'x') + '\0'), "c.txt");
  EXPECT_TRUE(late_nul.has_value()) << "a NUL after the first 8,192 bytes is text";
  auto binary = app::load_file_preview(write("d.bin", std::string("x\0y", 3)), "d.bin");
  EXPECT_EQ(binary.error(), "d.bin is a binary file");
  EXPECT_EQ(app::load_file_preview(dir_.path().string(), "dir").error(), "dir is a folder");
  EXPECT_TRUE(app::load_file_preview((dir_ / "none").string(), "none")
                  .error()
                  .starts_with("Cannot open none: No such file or directory"));
}

// A text preview of a pipe or a device is refused before a byte is read, as a picture is: neither
// holds the loader nor fills the memory. A picture past its limit is refused by its size.
TEST_F(FileMedia, ATextPreviewOfAPipeOrADeviceIsRefusedAtOnce) {
  const fs::path pipe = dir_ / "pipe.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Run under a watch, because opening a pipe without a writer could wait forever and hang the
  // whole test run.
  auto piped = apptest::answered_unblocked<app::FilePreviewResult>(
      [&] { return app::load_file_preview(pipe.string(), "pipe.txt"); }, pipe);
  ASSERT_TRUE(piped.has_value()) << "the preview blocked";
  EXPECT_EQ(piped->error(), "Cannot read pipe.txt: not a regular file");
  fs::create_symlink("/dev/zero", dir_ / "zero.txt");
  EXPECT_EQ(app::load_file_preview((dir_ / "zero.txt").string(), "zero.txt").error(),
            "Cannot read zero.txt: not a regular file");
  const std::string big = write("big.png", "");
  // Grows the empty file to one byte past the limit without writing picture data, so the size is
  // all there is to refuse.
  fs::resize_file(big, app::kPreviewPictureLimit + 1);
  EXPECT_EQ(app::load_file_media(big, app::FileKind::Png, "big.png").error(),
            "big.png is too large to preview");
}

TEST_F(FileMedia, SourceIsHighlightedLineByLine) {
  auto got =
      app::load_file_preview(write("main.rs", "fn main() {\n    let x = 1;\n}\n"), "main.rs");
  ASSERT_TRUE(got.has_value());
  // The newline at the end closes the third line and does not start an empty fourth one.
  ASSERT_EQ(got->lines->size(), 3u);
  EXPECT_EQ((*got->lines)[1].text, "    let x = 1;");
  EXPECT_FALSE((*got->lines)[0].spans.empty()) << "\"fn\" is a keyword of rs";
}

TEST_F(FileMedia, APictureIsOnePageWithItsSize) {
  auto got =
      app::load_file_media(write("p.png", apptest::png_bytes(80, 40)), app::FileKind::Png, "p.png");
  ASSERT_TRUE(got.has_value());
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0].pixel_size, (app::PixelSize{80, 40}));
  EXPECT_EQ((*got)[0].picture->mime, "image/png");
}

TEST_F(FileMedia, APictureOrPdfThatIsNoRegularFileIsRefusedWithoutWaiting) {
  // A pipe no one writes to would block the reader (or pdftoppm) for good.
  for (auto [name, kind] :
       {std::pair{"pipe.png", app::FileKind::Png}, std::pair{"pipe.pdf", app::FileKind::Pdf}}) {
    const fs::path pipe = dir_ / name;
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto got = apptest::answered_unblocked<app::FileMediaResult>(
        [&, kind = kind, name = name] { return app::load_file_media(pipe.string(), kind, name); },
        pipe);
    ASSERT_TRUE(got.has_value()) << name << ": the load blocked";
    // The watch's optional is full here, so this looks at the loader's own answer, which must be
    // an error.
    ASSERT_FALSE(got->has_value()) << name;
    EXPECT_EQ(got->error(), fmt::format("Cannot read {}: not a regular file", name));
  }
}

TEST_F(FileMedia, APdfShowsItsFirstSixtyPagesInOrderAndLeavesNoWorkFolder) {
  if (!app::find_pdftoppm()) GTEST_SKIP() << "pdftoppm is not installed";
  const std::string two = (fs::path(QV_TEST_DATA) / "two-pages.pdf").string();
  auto pages = app::load_file_media(two, app::FileKind::Pdf, "two-pages.pdf");
  ASSERT_TRUE(pages.has_value()) << pages.error();
  // A point is 1/72 inch, so at 110 dpi a page 72 points wide gives 110 pixels, and 96 points give
  // 146.7, which comes out as 147.
  ASSERT_EQ(pages->size(), 2u);
  // 72 × 96 points at 110 dpi.
  EXPECT_EQ((*pages)[0].pixel_size, (app::PixelSize{110, 147}));
  // The 15 pages past the limit are left out without an error.
  auto many = app::load_file_media(write("many.pdf", apptest::pdf_bytes(75)), app::FileKind::Pdf,
                                   "many.pdf");
  ASSERT_TRUE(many.has_value()) << many.error();
  EXPECT_EQ(many->size(), 60u);
  // Asked for after both renders, so a work folder left by either of them would show up in the
  // listing.
  auto folder = platform::private_run_folder();
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(app::folder_entry_paths(*folder).empty()) << "each run's work folder is removed";
  struct stat st {};
  ASSERT_EQ(::stat(folder->c_str(), &st), 0);
  // The mask drops the file type bits from the mode and leaves the permissions, which must be the
  // owner's alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "nobody else reads the renders";
  // The caller says it is a PDF, so the text gets as far as being drawn, and the failure is
  // reported from there. The part after the colon is not pinned down.
  auto broken =
      app::load_file_media(write("broken.pdf", "not a pdf"), app::FileKind::Pdf, "broken.pdf");
  ASSERT_FALSE(broken.has_value());
  EXPECT_TRUE(broken.error().starts_with("Cannot draw broken.pdf: ")) << broken.error();
}

TEST_F(FileMedia, WithoutPdftoppmTheMessageNamesTheFileAndTheProgram) {
  // PATH now names just the test's own folder, which holds no pdftoppm. If one is found all the
  // same, it came from a place searched besides PATH, and the message cannot be tested.
  qvtest::ScopedEnv path{{"PATH", dir_.path().string()}};
  if (app::find_pdftoppm()) GTEST_SKIP() << "pdftoppm is installed in a fixed place";
  EXPECT_EQ(app::load_file_media(write("x.pdf", "%PDF"), app::FileKind::Pdf, "x.pdf").error(),
            "Showing x.pdf needs poppler's pdftoppm (apt install poppler-utils); Open shows it in "
            "your PDF app");
}

TEST_F(FileMedia, PdftoppmIsLookedForOnlyInAbsoluteFoldersAndOnlyAsAFile) {
  // Of the five entries ".", "bin" and the empty one are dropped. By convention an empty entry
  // means the current folder, so what is run would depend on where the app was started.
  EXPECT_EQ(app::pdftoppm_candidates("/a:.:bin::/b/c"),
            (std::vector<fs::path>{"/a/pdftoppm", "/b/c/pdftoppm"}));
  EXPECT_TRUE(app::pdftoppm_candidates("").empty());
  fs::create_directories(dir_ / "folder" / "pdftoppm");
  write("real", "#!/bin/sh\n");
  fs::create_symlink(dir_ / "real", dir_ / "link");
  // The candidates are tried in order: one is missing, one is a folder and one is a link, which is
  // passed over although it leads to a regular file.
  EXPECT_EQ(app::first_existing_file(
                {dir_ / "missing", dir_ / "folder" / "pdftoppm", dir_ / "link", dir_ / "real"}),
            dir_ / "real");
  EXPECT_FALSE(app::first_existing_file({dir_ / "link"}));
}

}  // namespace
