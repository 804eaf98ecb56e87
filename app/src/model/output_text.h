#pragma once
// A tool's output made readable for a person: terminal escapes, the engine's bookkeeping blocks
// and its metadata lines removed, long outputs cut, the numbered lines of a file read, and the
// size of a picture that the output describes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

inline constexpr std::size_t kShownOutputLines = 2000;

struct TruncatedOutput {
  std::string text;
  std::uint64_t hidden_lines = 0;
  friend bool operator==(const TruncatedOutput&, const TruncatedOutput&) = default;
};

struct NumberedLine {
  std::uint64_t number = 0;
  std::string_view text;
  friend bool operator==(const NumberedLine&, const NumberedLine&) = default;
};

struct PictureSize {
  float width = 0;
  float height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The text's lines, each without its line feed and a carriage return before it; a final line feed
// starts no further line.
std::vector<std::string_view> collect_lines(std::string_view text, std::size_t limit = SIZE_MAX);
// The lines a person should see: without the picture notes and the engine's "[cwd in …]" lines.
std::vector<std::string_view> collect_output_lines(std::string_view text);

// Digits only, with one optional leading "+"; none for anything else or an overflow.
std::optional<std::uint64_t> read_unsigned_decimal(std::string_view text);

std::string clean_tool_output(std::string_view output);
// A file's name or path as the window shows it, wherever it shows one: a bidirectional control,
// which would turn the name around ("evil name\u202E.txt" would read "evil nametxt."), and a
// control character are written out as "<U+202E>", so the name reads as it is; bytes that are no
// UTF-8 become U+FFFD. What is copied or opened keeps the name itself.
std::string shown_file_name(std::string_view name);
std::string strip_metadata_tags(std::string_view text);
TruncatedOutput truncate_output(std::string_view text);
std::vector<NumberedLine> numbered_lines(std::string_view output);
std::optional<PictureSize> picture_size_from_output(std::string_view output);

}  // namespace app
