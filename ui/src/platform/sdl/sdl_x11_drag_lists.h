#pragma once
// What the properties of a drag hold, read from the bytes the X server hands over, whatever the
// other program put there: the list of types its source offers, and the files it drops.
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace ui::sdl {

// The most types read of the list a drag's source offers: sources offer a few dozen.
inline constexpr std::size_t kDragTypesRead = 1024;
// The largest list of dropped files taken (about 100,000 names).
inline constexpr std::size_t kDropListMaxBytes = 16u << 20;

// Whether `wanted` is among the first kDragTypesRead atoms of a property as Xlib gives it:
// `count` items of `format` bits at `data`, those of 32 bits held as longs. A property of another
// format holds no atoms.
bool lists_type(int format, const unsigned char* data, unsigned long count, unsigned long wanted);

// The files of this machine that a "text/uri-list" names: its `file:` URIs with no host,
// "localhost" or `host`, their escapes decoded. Lines end in CRLF (or LF); comments, other
// schemes, other hosts, relative names and names that decode to a NUL or a bad escape are left
// out.
std::vector<std::filesystem::path> files_of_uri_list(std::string_view list, std::string_view host);

}  // namespace ui::sdl
