#pragma once
// A chosen path made into an attachment of a prompt: a picture travels inline as a base64 data
// URL, a PDF or text file as the file:// URL of its canonical path. Loading reads the disk and
// runs on a worker thread.
#include "app/src/model/media_records.h"
#include "app/src/model/model_records.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr std::uint64_t kPictureAttachmentLimit = 5'242'880;
inline constexpr std::uint64_t kPdfAttachmentLimit = 10'485'760;
// How much of any other file is read to tell whether it is text.
inline constexpr std::uint64_t kTextTestBytes = 8192;

// The attachment, or the sentence that says why the file cannot be attached. Only a regular file
// (after links) is read, opened without waiting and no further than its limit: a pipe or a
// device is refused at once.
std::expected<Attachment, std::string> load_attachment(std::string_view path);

// Size, picture (when the MIME names a picture format) and pixel size (from the header) of bytes.
AttachmentMedia picture_from_bytes(std::string_view mime, std::string bytes);

// What a sent message's file part shows: a data URL's picture and size, a file URL's file and
// size; empty where nothing can be read.
AttachmentMedia decode_data_url_media(std::string_view mime, std::string_view url);

// "file://" and the absolute path percent-encoded; none for a path that is not absolute.
std::optional<std::string> file_url_for_path(std::string_view path);
// The local path of a "file:" URL with an empty or "localhost" host; none otherwise.
std::optional<std::string> path_for_file_url(std::string_view url);
// The local paths of copied files, as a file manager puts them on the clipboard: a URI list, or
// a text of "file:" URLs one a line (comment lines and a first "copy" or "cut" line aside); none
// when a line is anything else or none is a URL, so a text that only mentions a file stays text.
// A URL whose path holds a NUL names no file and is left out of the list.
std::optional<std::vector<std::string>> pasted_file_paths(std::string_view text);

// Standard base64 with padding.
std::string base64_encode(std::string_view bytes);

}  // namespace app
