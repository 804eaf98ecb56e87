/*
 * Turns a chosen path into a prompt attachment, and recovers media details from the URL an
 * attachment carries. load_attachment checks the path with stat, then branches on the name's
 * extension: a picture is read whole and encoded inline, while a PDF, or a file whose first bytes
 * pass as text, goes through by_file_url and its contents stay on disk. decode_data_url_media
 * works in the other direction, and pasted_file_paths reads file URLs out of clipboard text.
 * file_url_for_path and path_for_file_url are the encoding and decoding halves they rely on.
 * Nothing is kept between calls; a failure comes back as a sentence or an empty value.
 */
#include "app/src/media/attachments.h"

#include "app/src/media/file_kinds.h"
#include "app/src/model/output_text.h"
#include "platform/src/io_error.h"
#include "platform/src/regular_file.h"
#include "platform/src/utf8.h"
#include "quelvarine/src/blocking/transcript/data_url.h"

#include <fmt/format.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace app {

namespace {

namespace fs = std::filesystem;

std::string system_text(int err) { return platform::io_error_from_errno(err).to_string(); }

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// The text after the name's last ".", none for a name whose only dot leads it, and for "..".
std::optional<std::string> extension_of(std::string_view name) {
  const auto dot = name.rfind('.');
  // A leading dot marks a hidden file, not an extension, so ".png" has none, while "a.tar.GZ"
  // gives "gz" and "a." gives an empty string.
  if (dot == std::string_view::npos || dot == 0 || name == "..") return std::nullopt;
  return lower_ascii(name.substr(dot + 1));
}

// Matches exactly, so the caller must pass a lowercase extension, as extension_of returns it. The
// view returned points at string literals and outlives the call.
std::optional<std::string_view> picture_mime(std::string_view ext) {
  static constexpr std::pair<std::string_view, std::string_view> kMimes[] = {
      {"png", "image/png"},   {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},   {"gif", "image/gif"},
      {"webp", "image/webp"}, {"bmp", "image/bmp"},  {"svg", "image/svg+xml"},
  };
  for (const auto& [e, mime] : kMimes)
    if (e == ext) return mime;
  return std::nullopt;
}

// Valid UTF-8 without NUL, a character cut at the very end excepted.
bool looks_like_text(std::string_view bytes) {
  if (bytes.find('\0') != std::string_view::npos) return false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = std::uint8_t(bytes[i]);
    // The lead byte's high bits give the character's length: 110 starts two bytes, 1110 three,
    // 11110 four. A stray continuation byte or 0xF8 and above gives 0 and fails the test.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0) return false;
    // The caller passes only the head of a file, so its limit may fall inside a character. If the
    // euro sign's E2 82 AC is cut after E2 82, n is 3 with two bytes left, and 82 still continues
    // it, so the text passes.
    if (i + n > bytes.size()) {
      // Cut by the end: the bytes that are there must still continue it.
      for (std::size_t k = i + 1; k < bytes.size(); ++k)
        if ((std::uint8_t(bytes[k]) & 0xC0) != 0x80) return false;
      return true;
    }
    for (std::size_t k = 1; k < n; ++k)
      if ((std::uint8_t(bytes[i + k]) & 0xC0) != 0x80) return false;
    const std::string_view one = bytes.substr(i, n);
    // The bit patterns alone would let C0 AF through as a two-byte character. The decoder replaces
    // such a sequence, so the result differs from the input and the file is refused.
    if (platform::utf8_lossy(one) != one) return false;  // overlong forms, surrogates
    i += n;
  }
  // An empty file gets here without entering the loop and counts as text.
  return true;
}

// The attachment keeps the path as it was chosen, while the URL and local_file use the canonical
// one, with links and ".." resolved. Only the path must exist; the contents are not read here.
std::expected<Attachment, std::string> by_file_url(std::string path, std::string mime,
                                                   std::string name, std::uint64_t size) {
  std::error_code ec;
  const fs::path canonical = path.empty() ? fs::path() : fs::canonical(path, ec);
  // An empty path never reaches canonical, so ec is unset for it and ENOENT stands in as the
  // reason.
  if (path.empty() || ec)
    return std::unexpected(fmt::format("cannot read {}: {}", shown_file_name(name),
                                       system_text(path.empty() ? ENOENT : ec.value())));
  auto url = file_url_for_path(canonical.string());
  if (!url)
    return std::unexpected(
        fmt::format("cannot attach {}: its path has no file URL", shown_file_name(name)));
  AttachmentMedia media;
  media.size = size;
  media.local_file = canonical.string();
  return Attachment{std::move(path), std::move(mime), std::move(*url), std::move(name),
                    std::move(media)};
}

}  // namespace

// Packs three bytes into 24 bits and writes them as four 6-bit indexes into the alphabet; "Man"
// becomes "TWFu".
std::string base64_encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 = 8 characters, padding included.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The uint8_t casts matter where char is signed: a byte of 0x80 or more would otherwise widen
    // to a negative number and overwrite the bits of its neighbours.
    const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                            std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
                            std::uint8_t(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes remain. "M" fills two characters and takes two pads, "TQ=="; "Ma" fills three
  // and takes one, "TWE=".
  if (i < bytes.size()) {
    std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::expected<Attachment, std::string> load_attachment(std::string_view path_view) {
  const std::string path(path_view);
  const fs::path p(path);
  std::string name = platform::utf8_lossy(p.filename().string());
  // A path ending in "/" has an empty filename, so the whole path serves as the name.
  if (name.empty()) name = platform::utf8_lossy(path);
  // The sentences name the file as the window shows a file's name.
  const std::string shown = shown_file_name(name);
  struct stat st {};
  // stat follows links, so a link to a regular file is accepted. errno is read straight after the
  // failed call, before another call can change it.
  if (::stat(path.c_str(), &st) != 0)
    return std::unexpected(fmt::format("cannot read {}: {}", shown, system_text(errno)));
  // A pipe or a device would block its loader, or never end: only a regular file is a file.
  if (!S_ISREG(st.st_mode)) return std::unexpected(fmt::format("{} is not a file", shown));
  const auto size = std::uint64_t(st.st_size);
  // Words a failed read like the checks above it. They are needed twice because the file may be
  // replaced or grow between stat and the read; `larger` is the limit as the sentence names it.
  auto refused = [&](const platform::FileReadError& e, std::string_view larger) {
    switch (e.failure) {
      case platform::FileReadFailure::NotRegular: return fmt::format("{} is not a file", shown);
      case platform::FileReadFailure::TooLarge:
        return fmt::format("{} is larger than {}", shown, larger);
      case platform::FileReadFailure::System: break;
    }
    return fmt::format("cannot read {}: {}", shown, e.io.to_string());
  };
  const std::optional<std::string> ext = extension_of(name);
  if (auto mime = ext ? picture_mime(*ext) : std::nullopt) {
    // Refuses by the size stat gave before anything is read; the same limit goes to the read for a
    // file that has grown since.
    if (size > kPictureAttachmentLimit)
      return std::unexpected(fmt::format("{} is larger than 5 MB", shown));
    auto bytes = platform::read_regular_file(path, kPictureAttachmentLimit);
    if (!bytes) return std::unexpected(refused(bytes.error(), "5 MB"));
    // The URL must be built before the bytes are moved into picture_from_bytes on the next line.
    std::string url = fmt::format("data:{};base64,{}", *mime, base64_encode(*bytes));
    AttachmentMedia media = picture_from_bytes(*mime, std::move(*bytes));
    return Attachment{path, std::string(*mime), std::move(url), std::move(name), std::move(media)};
  }
  // An empty optional compares unequal to "pdf", so a name without an extension falls through to
  // the text test.
  if (ext == "pdf") {
    if (size > kPdfAttachmentLimit)
      return std::unexpected(fmt::format("{} is larger than 10 MB", shown));
    return by_file_url(path, "application/pdf", std::move(name), size);
  }
  // Reading only the head keeps the test cheap for a large file. This branch sets no size limit,
  // since only the URL is attached.
  auto head = platform::read_regular_file_head(path, kTextTestBytes);
  if (!head) return std::unexpected(refused(head.error(), ""));
  if (!looks_like_text(*head))
    return std::unexpected(
        fmt::format("{}: can't be attached: attach a picture, a PDF or a text file", shown));
  return by_file_url(path, "text/plain", std::move(name), size);
}

AttachmentMedia picture_from_bytes(std::string_view mime, std::string bytes) {
  AttachmentMedia media;
  // Size and header are read first, because the bytes may be moved into the picture below. For a
  // MIME that names no picture format, media.picture stays unset but the size is still reported.
  media.size = bytes.size();
  media.pixel_size = picture_size_from_header(bytes);
  if (quelvarine::image_format_for_mime(mime))
    media.picture = quelvarine::make_picture(std::string(mime), std::move(bytes));
  return media;
}

AttachmentMedia decode_data_url_media(std::string_view mime, std::string_view url) {
  if (url.size() < 5) return {};
  if (url.starts_with("data:")) {
    if (quelvarine::image_format_for_mime(mime))
      if (auto bytes = quelvarine::decode_data_url(url))
        return picture_from_bytes(mime, std::move(*bytes));
    // Reached when the MIME is no picture format or the payload did not decode. The size is then
    // worked out from the base64 length, without decoding.
    AttachmentMedia media;
    const auto comma = url.find(',');
    // 12 is "data:" (5) plus ";base64" (7), the earliest place the comma can stand after both. It
    // also keeps comma - 5 from wrapping below zero.
    if (comma != std::string_view::npos && comma >= 12 &&
        url.substr(5, comma - 5).ends_with(";base64")) {
      std::string_view payload = url.substr(comma + 1);
      while (!payload.empty() && std::isspace(std::uint8_t(payload.front())))
        payload.remove_prefix(1);
      while (!payload.empty() && std::isspace(std::uint8_t(payload.back())))
        payload.remove_suffix(1);
      std::int64_t pad = 0;
      for (auto it = payload.rbegin(); it != payload.rend() && *it == '='; ++it) ++pad;
      // Four characters carry three bytes, less one for each pad: "TWE=" gives 1 * 3 - 1 = 2. The
      // sum is signed and held at 0, as a payload of just "==" would give -2 and wrap to a huge
      // size.
      media.size =
          std::uint64_t(std::max<std::int64_t>(0, std::int64_t(payload.size() / 4) * 3 - pad));
    }
    return media;
  }
  if (url.starts_with("file:")) {
    auto path = path_for_file_url(url);
    if (!path) return {};
    struct stat st {};
    // A file that has since been moved or deleted gives empty media, not an error.
    if (::stat(path->c_str(), &st) != 0) return {};
    AttachmentMedia media;
    media.size = std::uint64_t(st.st_size);
    media.local_file = std::move(*path);
    return media;
  }
  return {};
}

std::optional<std::string> file_url_for_path(std::string_view path) {
  if (!path.starts_with('/')) return std::nullopt;
  static constexpr std::string_view kKept = "-._~!$&'()*+,;=:@/";
  std::string url = "file://";
  for (const char ch : path) {
    const auto c = std::uint8_t(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        kKept.find(ch) != std::string_view::npos)
      url += ch;
    else
      url += fmt::format("%{:02X}", c);
  }
  return url;
}

std::optional<std::string> path_for_file_url(std::string_view url) {
  if (!url.starts_with("file:")) return std::nullopt;
  std::string_view rest = url.substr(5);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && lower_ascii(host) != "localhost") return std::nullopt;
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/')) return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '?' || rest[i] == '#') break;
    // A "%" without two hex digits after it is kept as it stands. The isxdigit checks also ensure
    // stoi has digits to parse and cannot throw.
    if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(std::uint8_t(rest[i + 1])) &&
        std::isxdigit(std::uint8_t(rest[i + 2]))) {
      path += char(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

std::optional<std::vector<std::string>> pasted_file_paths(std::string_view text) {
  std::vector<std::string> paths;
  // `listed` records that a URL was seen even if its path was then dropped, so such a text gives
  // an empty list and not none.
  bool first = true, listed = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    // exchange comes first so that the first line clears the flag whether or not it matches; a
    // later "copy" line is therefore no verb and makes the whole text not a file list.
    const bool verb = std::exchange(first, false) && (line == "copy" || line == "cut");
    if (line.empty() || line.starts_with('#') || verb) continue;
    auto path = path_for_file_url(line);
    if (!path || path->empty()) return std::nullopt;
    listed = true;
    // A NUL cuts the name the system opens short of the name shown: "secret.txt%00.png" would
    // attach secret.txt as a picture. No file has such a name; it is dropped, as a drag drops it.
    if (path->find('\0') != std::string::npos) continue;
    paths.push_back(std::move(*path));
  }
  if (!listed) return std::nullopt;
  return paths;
}

}  // namespace app
