#include "ui/src/platform/sdl/sdl_lone_reads.h"

#include <cstdio>

namespace ui::sdl {

namespace {

thread_local int lone_reads = 0;

}  // namespace

LoneReads::LoneReads() { ++lone_reads; }
LoneReads::~LoneReads() { --lone_reads; }

}  // namespace ui::sdl

// The program's own `getc`, which the libraries' calls reach before the C library's (the link
// exports it: ui/CMakeLists.txt). Everywhere else it is the C library's locked read, which
// `fgetc` is.
extern "C" int getc(FILE* stream) {
  return ui::sdl::lone_reads > 0 ? getc_unlocked(stream) : fgetc(stream);
}
