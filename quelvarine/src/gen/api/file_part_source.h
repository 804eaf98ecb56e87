#pragma once
// Where a file part came from: a whole file, a symbol in it or an MCP resource; the union is
// tagged by "type".
#include <cstdint>
#include <string>
#include <variant>

#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

// The quoted text with its byte positions, which are whole numbers.
struct FilePartSourceText {
  std::string value;
  std::int64_t start = 0;
  std::int64_t end = 0;
  friend bool operator==(const FilePartSourceText&, const FilePartSourceText&) = default;
};
QV_DECLARE_RECORD(FilePartSourceText);

// A position in a file; any number, as editors report them.
struct RangeStart {
  double line = 0;
  double character = 0;
  friend bool operator==(const RangeStart&, const RangeStart&) = default;
};
QV_DECLARE_RECORD(RangeStart);

struct Range {
  RangeStart start;
  RangeStart end;
  friend bool operator==(const Range&, const Range&) = default;
};
QV_DECLARE_RECORD(Range);

struct FileSource {
  FilePartSourceText text;
  std::string path;
  friend bool operator==(const FileSource&, const FileSource&) = default;
};
QV_DECLARE_RECORD(FileSource);

struct SymbolSource {
  FilePartSourceText text;
  std::string path;
  Range range;
  std::string name;
  std::int64_t kind = 0;
  friend bool operator==(const SymbolSource&, const SymbolSource&) = default;
};
QV_DECLARE_RECORD(SymbolSource);

struct ResourceSource {
  FilePartSourceText text;
  std::string client_name;
  std::string uri;
  friend bool operator==(const ResourceSource&, const ResourceSource&) = default;
};
QV_DECLARE_RECORD(ResourceSource);

struct FilePartSource : std::variant<FileSource, SymbolSource, ResourceSource, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(FilePartSource);

}  // namespace quelvarine
