#pragma once
// A file in a message: a message part of its own and an attachment of a finished tool call.
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/file_part_source.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

// Written with "type": "file" first, also where it stands outside the part union (attachments).
struct FilePart {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::string mime;
  std::optional<std::string> filename;
  std::string url;
  // A source that does not read is kept as it came; it never makes the part fail.
  std::optional<FilePartSource> source;
  friend bool operator==(const FilePart&, const FilePart&) = default;
};
QV_DECLARE_RECORD(FilePart);

}  // namespace quelvarine
