/*
 * Loads what the file pane shows: a picture or the drawn pages of a PDF through load_file_media,
 * highlighted text through load_file_preview. Both first ask cannot_show whether the path is a
 * regular file, then read with a size limit, and return either the content or a sentence for the
 * pane. A PDF is drawn by pdftoppm into a private working folder, whose pictures are read into
 * memory before the folder is removed. `path` is what gets opened; `shown` is the name used in
 * messages and, for text, the source of the language.
 */
#include "app/src/media/file_media.h"

#include "app/src/markdown/highlight.h"
#include "platform/src/io_error.h"
#include "platform/src/private_folder.h"
#include "platform/src/process.h"
#include "platform/src/regular_file.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace app {

namespace {

namespace fs = std::filesystem;

std::string system_text(int err) { return platform::io_error_from_errno(err).to_string(); }

// The file's metadata as the pane's loaders start from it: only a regular file is worth reading
// (a pipe would block the loader, or pdftoppm, for good, and a device never end).
std::optional<std::string> cannot_show(const std::string& path, std::string_view shown) {
  // stat follows links, so a link is judged by the file it leads to.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return fmt::format("Cannot open {}: {}", shown, system_text(errno));
  if (S_ISDIR(st.st_mode)) return fmt::format("{} is a folder", shown);
  if (!S_ISREG(st.st_mode)) return fmt::format("Cannot read {}: not a regular file", shown);
  return std::nullopt;
}

// The whole file, at most `limit` bytes, read without waiting, whatever it became since it was
// looked at; each failure the sentence the pane shows.
std::expected<std::string, std::string> read_shown_file(const std::string& path,
                                                        std::string_view shown, std::size_t limit) {
  auto bytes = platform::read_regular_file(path, limit);
  if (bytes) return std::move(*bytes);
  // Only the size limit gets its own sentence. Other failures, such as a file that stopped being
  // regular after cannot_show, carry the reader's own text.
  if (bytes.error().failure == platform::FileReadFailure::TooLarge)
    return std::unexpected(fmt::format("{} is too large to preview", shown));
  return std::unexpected(fmt::format("Cannot read {}: {}", shown, bytes.error().to_string()));
}

// The last line of a child's error output, its line end removed.
std::string last_line(std::string_view err) {
  while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.remove_suffix(1);
  const auto nl = err.rfind('\n');
  return platform::utf8_lossy(nl == std::string_view::npos ? err : err.substr(nl + 1));
}

// Finds the program, makes a fresh folder, runs the child, gathers its pictures and cleans up.
// Failures before the folder exists return at once; later ones are stored in `result` so that the
// removal at the end still runs.
FileMediaResult render_pdf_pages(const std::string& path, std::string_view shown) {
  const auto program = find_pdftoppm();
  if (!program)
    return std::unexpected(fmt::format(
        "Showing {} needs poppler's pdftoppm (apt install poppler-utils); Open shows it in your "
        "PDF app",
        shown));
  auto base = platform::private_run_folder();
  if (!base) return std::unexpected(fmt::format("Cannot draw {}: {}", shown, base.error()));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  // Two documents drawn in the same millisecond get folders of their own too.
  fs::path work;
  for (int n = 0;; ++n) {
    work = *base / (n == 0 ? fmt::format("kvo-pdf-{}-{}", ::getpid(), ms)
                           : fmt::format("kvo-pdf-{}-{}-{}", ::getpid(), ms, n));
    // mkdir both tests and claims the name in one step, so two callers cannot share a folder. Mode
    // 0700 keeps other users out of the drawn pages.
    if (::mkdir(work.c_str(), 0700) == 0) break;
    // Only a taken name is worth another try. Any other error, or a name still taken once n has
    // passed 100, ends the loop with the system's reason.
    if (errno != EEXIST || n > 100)
      return std::unexpected(fmt::format("Cannot draw {}: {}", shown, system_text(errno)));
  }
  // Draws PNG files at 110 dots per inch and stops after page 60, which bounds the time and memory
  // a long document takes. "page" is the prefix of the output names.
  auto ran = platform::run_process(platform::ChildCommand{
      *program, {"-png", "-r", "110", "-l", "60", path, (work / "page").string()}});
  FileMediaResult result;
  if (!ran) {
    result = std::unexpected(fmt::format("Cannot draw {}: {}", shown, ran.error().to_string()));
  } else if (!ran->status.success()) {
    const std::string line = last_line(ran->err);
    result = std::unexpected(
        fmt::format("Cannot draw {}: {}", shown, line.empty() ? "pdftoppm failed" : line));
  } else {
    auto entries = folder_entry_paths(work);
    // Directory order is unspecified. pdftoppm pads page numbers with zeros to one width, so
    // sorting by name gives page order.
    std::ranges::sort(entries);
    auto pages = pictures_from_files(entries);
    if (pages.empty())
      result = std::unexpected(fmt::format("{} has no pages to show", shown));
    else
      result = std::move(pages);
  }
  // Must come after pictures_from_files, which reads the pages from here. A failed removal is
  // ignored, since it should not cost the person the result.
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return result;
}

}  // namespace

// Splits a PATH value at its colons and keeps absolute folders, in order. Relative and empty
// entries, which would mean the current folder, are dropped: "/a::b:/c" gives /a/pdftoppm and
// /c/pdftoppm.
std::vector<fs::path> pdftoppm_candidates(std::string_view value) {
  std::vector<fs::path> out;
  std::size_t start = 0;
  // The bound includes size() so that an empty value or a trailing colon is handled as one last
  // empty entry.
  while (start <= value.size()) {
    const auto colon = value.find(':', start);
    const std::string_view folder = value.substr(
        start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    if (folder.starts_with('/')) out.push_back(fs::path(folder) / "pdftoppm");
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return out;
}

std::optional<fs::path> first_existing_file(std::vector<fs::path> paths) {
  for (fs::path& p : paths) {
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link does not count here, even one that leads
    // to a regular file.
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return std::move(p);
  }
  return std::nullopt;
}

// A folder that cannot be opened gives an empty list, and an error midway ends the walk with the
// paths found so far. The order is whatever the system returns.
std::vector<fs::path> folder_entry_paths(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(it->path());
  return out;
}

std::vector<MediaPage> pictures_from_files(const std::vector<fs::path>& paths) {
  std::vector<MediaPage> pages;
  for (const fs::path& p : paths) {
    auto bytes = platform::read_regular_file(p, kPreviewPictureLimit);
    // A picture that is unreadable or over the limit is skipped, so the remaining pages can still
    // be shown.
    if (!bytes) continue;
    // Taken before the bytes are moved into the picture on the next line.
    auto size = picture_size_from_header(*bytes);
    // The MIME is fixed, so the paths must lead to PNG files, which is what render_pdf_pages asks
    // pdftoppm for.
    pages.push_back({quelvarine::make_picture("image/png", std::move(*bytes)), size});
  }
  return pages;
}

// Folders in PATH win, in their order; the two fixed places serve when PATH is unset or holds no
// match.
std::optional<fs::path> find_pdftoppm() {
  const char* path = std::getenv("PATH");
  if (auto found = first_existing_file(pdftoppm_candidates(path ? path : ""))) return found;
  return first_existing_file({"/usr/local/bin/pdftoppm", "/usr/bin/pdftoppm"});
}

FileMediaResult load_file_media(const std::string& path, FileKind kind, std::string_view shown) {
  if (auto refused = cannot_show(path, shown)) return std::unexpected(std::move(*refused));
  // A PDF is handed over by path, because the child process reads it itself; the picture limit
  // below does not apply to the document.
  if (kind == FileKind::Pdf) return render_pdf_pages(path, shown);
  auto bytes = read_shown_file(path, shown, kPreviewPictureLimit);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto size = picture_size_from_header(*bytes);
  // A picture gives a list of one page, so the pane handles it and a PDF in the same form. Its
  // MIME comes from `kind`, as the caller gave it.
  return std::vector<MediaPage>{
      {quelvarine::make_picture(std::string(mime_for_kind(kind)), std::move(*bytes)), size}};
}

FilePreviewResult load_file_preview(const std::string& path, std::string_view shown) {
  if (auto refused = cannot_show(path, shown)) return std::unexpected(std::move(*refused));
  auto bytes = read_shown_file(path, shown, kPreviewTextLimit);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  // A NUL in the first 8192 bytes marks the file as binary. Invalid UTF-8 does not: it is
  // converted below and still shown.
  if (std::string_view(*bytes).substr(0, 8192).find('\0') != std::string_view::npos)
    return std::unexpected(fmt::format("{} is a binary file", shown));
  FilePreview preview;
  preview.text = platform::utf8_lossy(*bytes);
  const auto dot = shown.rfind('.');
  // The text after the last dot of the shown name selects the highlighter: "main.cpp" gives "cpp",
  // and a name without a dot gives an empty language.
  const std::string_view language = dot == std::string_view::npos ? "" : shown.substr(dot + 1);
  // Highlighting runs on the converted text, not the raw bytes, because replacing invalid
  // sequences can change lengths and shift positions.
  preview.lines = std::make_shared<const std::vector<HighlightedLine>>(
      highlights_by_line(preview.text, highlight_code(language, preview.text)));
  return preview;
}

}  // namespace app
