// What a drag's properties hold, read from their bytes: the files a "text/uri-list" names, and
// whether a list of types offers one.
#include "ui/src/platform/sdl/sdl_x11_drag_lists.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui::sdl {
namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(X11DragLists, AUriListGivesTheFilesOfThisMachineDecoded) {
  struct Case {
    const char* list;
    Paths files;
  };
  const Case cases[] = {
      {"file:///tmp/a.txt\r\nfile:///tmp/b.txt\r\n", {"/tmp/a.txt", "/tmp/b.txt"}},
      {"file:///tmp/a.txt\nfile:///tmp/b.txt", {"/tmp/a.txt", "/tmp/b.txt"}},
      {"file://localhost/etc/hosts\r\nfile://here/srv/x\r\nfile:/opt/y\r\n",
       {"/etc/hosts", "/srv/x", "/opt/y"}},
      {"FILE:///tmp/upper\r\n", {"/tmp/upper"}},
      {"file:///tmp/a%20b%c3%a9%2F%25.txt\r\n", {"/tmp/a b\xc3\xa9/%.txt"}},
      // Comments, empty lines, other schemes and other machines name nothing here.
      {"# dragged\r\n\r\nhttp://example.com/x\r\nfile://elsewhere/tmp/x\r\n", {}},
      // A name that is not absolute, a bad or cut escape, or one that decodes to a NUL.
      {"file:tmp/x\r\nfile://localhost\r\nfile:///tmp/%zz\r\nfile:///tmp/%4\r\n", {}},
      {"file:///tmp/a%00b\r\nfile:///tmp/ok\r\n", {"/tmp/ok"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(files_of_uri_list(c.list, "here"), c.files);
  }
  EXPECT_EQ(files_of_uri_list(std::string_view("file:///tmp/a\0b\r\n", 17), "here"), Paths{})
      << "a NUL in the list itself";
  EXPECT_EQ(files_of_uri_list("file://here/x\r\n", ""), Paths{}) << "no host name, no match";
}

TEST(X11DragLists, OnlyTheHeadOfAListOfAtomsIsLookedAt) {
  std::vector<long> atoms(kDragTypesRead + 10, 7);
  const auto* data = reinterpret_cast<const unsigned char*>(atoms.data());
  atoms[kDragTypesRead - 1] = 42;
  EXPECT_TRUE(lists_type(32, data, atoms.size(), 42));
  atoms[kDragTypesRead - 1] = 7;
  atoms[kDragTypesRead] = 42;
  EXPECT_FALSE(lists_type(32, data, atoms.size(), 42)) << "past the types read";
  EXPECT_FALSE(lists_type(8, data, 8, 42)) << "a property of bytes holds no atoms";
  EXPECT_FALSE(lists_type(32, nullptr, 0, 42));
}

}  // namespace
}  // namespace ui::sdl
