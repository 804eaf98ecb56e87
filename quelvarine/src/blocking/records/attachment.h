#pragma once
// One file attached to a prompt; its JSON form is a file part:
// {"type":"file","mime","filename","url"}.
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::blocking {

struct FileAttachment {
  std::string mime;
  std::string filename;
  std::string url;
  friend bool operator==(const FileAttachment&, const FileAttachment&) = default;
};
QV_DECLARE_RECORD(FileAttachment);

}  // namespace quelvarine::blocking
