#include "ui/src/platform/sdl/sdl_lone_reads.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace ui::sdl {
namespace {

// A file as the window system's start reads one: a character at a time, a character now and then
// pushed back and read again, past the end of more than one buffer.
std::string read_back(FILE* file) {
  std::string out;
  for (int c = getc(file), n = 0; c != EOF; c = getc(file), ++n) {
    if (n % 7 == 3) {
      ungetc(c, file);
      c = getc(file);
    }
    out.push_back(char(c));
  }
  return out;
}

TEST(SdlLoneReads, AFileReadsTheSameWhetherItsReadsAreTheThreadsOwnOrNot) {
  // Once a second thread has lived, the C library locks a file on every character.
  std::thread([] {}).join();
  std::string text;
  for (int i = 0; text.size() < 3 * BUFSIZ; ++i)
    text += "<Multi_key> <" + std::to_string(i) + ">\n";
  for (const int depth : {0, 1, 2}) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file.get()), text.size());
    std::rewind(file.get());
    std::optional<LoneReads> outer, inner;
    if (depth > 0) outer.emplace();
    if (depth > 1) inner.emplace();
    EXPECT_EQ(read_back(file.get()), text) << "nested " << depth;
  }
}

TEST(SdlLoneReads, TheLibrariesReachTheProgramsOwnRead) {
  void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(dlsym(RTLD_DEFAULT, "getc"), dlsym(libc, "getc"));
  dlclose(libc);
}

}  // namespace
}  // namespace ui::sdl
