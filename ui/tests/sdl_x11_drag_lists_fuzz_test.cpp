// A fuzzer of the readers of a drag's properties, whose bytes another program chooses: random
// lists of files (escapes good and bad, NULs, line ends of every kind, hosts, schemes, comments)
// and random lists of types of every format and length, in buffers of exactly the size Xlib gives,
// run under the sanitizers. A list built from known names gives those names back and nothing
// else; any other gives only absolute names without a NUL. The run's length and seed come from
// QV_X11_DRAG_FUZZ_INPUTS and QV_X11_DRAG_FUZZ_SEED, so a long run by hand uses the same test.
#include "ui/src/platform/sdl/sdl_x11_drag_lists.h"
#include "ui/tests/support/fuzz_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ui::sdl {
namespace {

using testing::env_number;

class Input : public testing::FuzzInput {
 public:
  using FuzzInput::FuzzInput;

  // A name as a file may have it: any bytes but NUL, after a slash.
  std::string path() {
    std::string out = "/";
    for (std::size_t n = below(one_in(20) ? 400 : 24); n > 0; --n) {
      char c = one_in(3) ? byte() : static_cast<char>('a' + below(26));
      out += c == '\0' ? '/' : c;
    }
    return out;
  }

  // `path` as a source would write it: its first slash as it is, some bytes after it escaped
  // (always '%', and what would end the line), in either case of hex digit.
  std::string escaped(const std::string& path) {
    static const char* digits[] = {"0123456789abcdef", "0123456789ABCDEF"};
    const char* hex = digits[below(2)];
    std::string out = "/";
    for (const char c : std::string_view(path).substr(1)) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '%' || c == '\r' || c == '\n' || u >= 0x80 || one_in(5)) {
        out += '%';
        out += hex[u >> 4];
        out += hex[u & 15];
      } else {
        out += c;
      }
    }
    return out;
  }

  const char* line_end() { return one_in(2) ? "\r\n" : "\n"; }

  // A line that names no file of this machine.
  std::string refused() {
    static const char* lines[] = {"# a comment",          "",
                                  "http://example.com/x", "file://far/tmp/x",
                                  "file:relative",        "file:///tmp/%zz",
                                  "file:///tmp/%0",       "file://localhost",
                                  "file:///a%00b"};
    return lines[below(std::size(lines))];
  }

  // Pieces of a list put together at random: what a hostile source might send.
  std::string noise() {
    static const char* pieces[] = {"file:", "FILE:", "//",  "localhost", "here",    "/",  "%",
                                   "%2",    "%41",   "%zz", "%00",       "\r\n",    "\n", "\r",
                                   "#",     "http:", " ",   "\xc3\xa9",  "file:///"};
    std::string out;
    for (std::size_t n = below(60); n > 0; --n) {
      if (one_in(6)) {
        out += byte();
      } else {
        out += pieces[below(std::size(pieces))];
      }
    }
    return out;
  }
};

TEST(X11DragListsFuzz, AListOfFilesGivesBackItsNamesAndNothingElse) {
  const std::uint64_t inputs = env_number("QV_X11_DRAG_FUZZ_INPUTS", 2000);
  Input in(env_number("QV_X11_DRAG_FUZZ_SEED", 1));
  static const char* hosts[] = {"file://", "file://localhost", "file://here", "file:"};
  for (std::uint64_t n = 0; n < inputs; ++n) {
    std::vector<std::filesystem::path> named;
    std::string list;
    for (std::size_t lines = in.below(12); lines > 0; --lines) {
      if (in.one_in(3)) {
        list += in.refused();
      } else {
        const std::string path = in.path();
        named.emplace_back(path);
        // "file:" alone names no host, so what follows it cannot begin with two slashes.
        const std::size_t forms = path.starts_with("//") ? std::size(hosts) - 1 : std::size(hosts);
        list += hosts[in.below(forms)] + in.escaped(path);
      }
      list += in.line_end();
    }
    ASSERT_EQ(files_of_uri_list(list, "here"), named) << "input " << n;

    const std::string noise = in.noise();
    const auto files = files_of_uri_list(noise, "here");
    ASSERT_LE(files.size(), std::size_t(std::count(noise.begin(), noise.end(), '\n')) + 1);
    for (const auto& file : files) {
      const std::string& name = file.native();
      ASSERT_TRUE(name.starts_with('/')) << "input " << n;
      ASSERT_EQ(name.find('\0'), std::string::npos) << "input " << n;
    }
  }
}

TEST(X11DragListsFuzz, AListOfTypesIsReadWithinItsBytesAndItsBound) {
  const std::uint64_t inputs = env_number("QV_X11_DRAG_FUZZ_INPUTS", 2000);
  Input in(env_number("QV_X11_DRAG_FUZZ_SEED", 1));
  constexpr unsigned long kWanted = 0x1234;
  for (std::uint64_t n = 0; n < inputs; ++n) {
    static const int formats[] = {8, 16, 32, 0, 24};
    const int format = formats[in.below(std::size(formats))];
    const unsigned long count = in.one_in(4) ? in.below(3 * kDragTypesRead) : in.below(40);
    // Xlib hands items of 16 bits as shorts and of 32 as longs.
    const std::size_t item = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    const std::size_t bytes = std::size_t(count) * item;
    auto data = std::make_unique<unsigned char[]>(std::max<std::size_t>(bytes, 1));
    for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<unsigned char>(in.byte());
    std::size_t at = count;
    if (format == 32 && count > 0 && in.one_in(2)) {
      at = in.below(count);
      const long wanted = long(kWanted);
      std::memcpy(data.get() + at * sizeof(long), &wanted, sizeof wanted);
    }
    bool expected = false;
    if (format == 32) {
      const auto* items = reinterpret_cast<const long*>(data.get());
      for (unsigned long i = 0; i < std::min<unsigned long>(count, kDragTypesRead); ++i)
        expected = expected || static_cast<unsigned long>(items[i]) == kWanted;
    }
    ASSERT_EQ(lists_type(format, data.get(), count, kWanted), expected) << "input " << n;
  }
}

}  // namespace
}  // namespace ui::sdl
