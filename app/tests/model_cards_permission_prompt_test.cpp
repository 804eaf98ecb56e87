// The title and detail a permission card and its notification show for each kind of request.
#include "app/src/model/permission_prompt.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

namespace {

using quelvarine::blocking::PermissionRequest;

// Takes the metadata as JSON text and copies its top-level members into the request, which lets a
// table row state a whole request in one line.
PermissionRequest request(std::string kind, std::string_view metadata = "{}",
                          std::vector<std::string> patterns = {}) {
  PermissionRequest r;
  r.id = "p1";
  r.session_id = "s";
  r.permission = std::move(kind);
  r.patterns = std::move(patterns);
  // Held in a named value because the loop below reads its members by reference. Malformed JSON in
  // a row fails here and is not taken for empty metadata.
  const json::Value meta = json::parse(metadata).value();
  for (const auto& [key, value] : meta.as_object()) r.metadata.slot(key) = value;
  return r;
}

// One request with the exact title and detail expected for it. The name serves just to tell the
// rows apart when one fails.
struct Case {
  const char* name;
  PermissionRequest request;
  const char* title;
  const char* detail;
};

// The title asks the question in words and the detail shows what it is about. For "bash" the
// detail is the command, else the first pattern, else the permission's own name, as the first
// three rows show in turn.
TEST(PermissionPrompt, TitleAndDetailForEachKind) {
  // Browser rows build the detail from the reason, the target and the "why", leaving out blank
  // ones. A reason is trimmed and its first letter raised, also beyond ASCII, while a target keeps
  // its spaces. Code loses its blank lines and carriage returns and is cut to 12 lines: the sample
  // has 13 lines with text, so the one reading "11" goes. A lone "*" says nothing about a browser
  // tool, so the tool's words are shown in its place, and "*" is left out when other patterns
  // stand beside it.
  const Case cases[] = {
      {"bash command", request("bash", R"({"command":"ls -la"})", {"ls *"}),
       "Allow Quelvarine to run this command?", "ls -la"},
      {"bash first pattern", request("bash", "{}", {"git *", "ls *"}),
       "Allow Quelvarine to run this command?", "git *"},
      {"bash bare", request("bash"), "Allow Quelvarine to run this command?", "bash"},
      {"edit inside", request("edit", R"({"filepath":"/proj/src/a.cpp"})"),
       "Allow Quelvarine to edit src/a.cpp?", "src/a.cpp"},
      {"write outside", request("write", R"({"filePath":"/etc/hosts"})"),
       "Allow Quelvarine to edit /etc/hosts?", "/etc/hosts"},
      {"webfetch host", request("webfetch", R"({"url":"https://example.org/a/b"})"),
       "Allow Quelvarine to fetch example.org?", "https://example.org/a/b"},
      {"webfetch user-info", request("webfetch", R"({"url":"https://trusted@evil/x"})"),
       "Allow Quelvarine to fetch evil?", "https://trusted@evil/x"},
      {"webfetch no scheme", request("webfetch", R"({"url":"example.org"})"),
       "Allow Quelvarine to fetch a URL?", "example.org"},
      {"webfetch empty host", request("webfetch", R"({"url":"file:///tmp/x"})"),
       "Allow Quelvarine to fetch a URL?", "file:///tmp/x"},
      {"browser upload",
       request("browser", R"({"what":"uploads","origin":" https://shop.test/cart ",
                              "reason":"  ärger ahead ","target":"   ","why":"asked"})"),
       "Allow Quelvarine to upload to shop.test?", "Ärger ahead\nWhy: asked"},
      {"browser devtools", request("browser", R"({"what":"devtools","origin":"https://a.b"})"),
       "Allow Quelvarine to run scripts on a.b?", ""},
      {"browser downloads", request("browser", R"({"what":"downloads","origin":"a.b/x"})"),
       "Allow Quelvarine to download from a.b?", ""},
      {"browser no origin", request("browser", R"({"what":"other","target":" #buy "})"),
       "Allow Quelvarine to use this site?", "On:  #buy "},
      {"protected send", request("browser_protected", R"({"protected":"send","origin":"m.x"})"),
       "Confirm sending or posting on m.x?", ""},
      {"protected grant", request("browser_flagged", R"({"protected":"grant","origin":"m.x"})"),
       "Confirm a sign-in or permission grant on m.x?", ""},
      {"protected delete", request("browser_protected", R"({"protected":"delete"})"),
       "Confirm a permanent delete on this site?", ""},
      {"protected purchase", request("browser_protected", R"({"protected":"purchase"})"),
       "Confirm a purchase on this site?", ""},
      {"protected download", request("browser_protected", R"({"protected":"download"})"),
       "Confirm a download from this site?", ""},
      {"protected unknown",
       request("browser_protected", R"({"protected":"launch","origin":"m.x","reason":"r"})"),
       "Confirm this browser action on m.x?", "R"},
      {"run code",
       request("browser_run", R"({"code":"a()\r\n\n   \nb()\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11"})"),
       "Allow Quelvarine to use the browser?", "a()\nb()\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10"},
      {"fallback reason", request("browser_fallback", R"({"reason":"no display"})"),
       "Allow a separate headless browser for this session?", "no display"},
      {"fallback program", request("browser_fallback", R"({"program":"chrome-x"})"),
       "Allow a separate headless browser for this session?", "chrome-x"},
      {"browser tool star", request("mcp__builtin_browser__click_element", "{}", {"*"}),
       "Allow Quelvarine to click element in the built-in browser?",
       "The built-in browser: click element"},
      {"browser tool patterns",
       request("mcp__builtin_browser__open_tab", "{}", {"*", "a.test", "b.test"}),
       "Allow Quelvarine to open tab in the built-in browser?", "a.test b.test"},
      // A tool the steps word asks in their words: a step reads "Listed src", its request "list".
      {"known tool with patterns", request("websearch", "{}", {"cats", "dogs"}),
       "Allow Quelvarine to search the web for cats?", "cats\ndogs"},
      {"known tool with a path",
       request("list", R"({"tool":"list","path":"/proj/src"})", {"/proj/src"}),
       "Allow Quelvarine to list src?", "/proj/src"},
      {"known tool with nothing named", request("read"), "Allow Quelvarine to use Read?", "read"},
      {"known tool for everything", request("todowrite", "{}", {"*"}),
       "Allow Quelvarine to use Todo list?", "*"},
      {"other bare", request("doom_scroll"), "Allow Quelvarine to use Doom_scroll?", "doom_scroll"},
  };
  for (const Case& c : cases) {
    // All rows fail at the same two lines, so the trace is what names the row.
    SCOPED_TRACE(c.name);
    // "/proj" is the folder that paths are shortened against. "/proj/src/a.cpp" becomes
    // "src/a.cpp" in an edit request, and "/etc/hosts" lies outside and stays whole. The "list"
    // row shortens the path in its title but keeps the full path in its detail.
    const app::PermissionPrompt prompt = app::permission_prompt(c.request, "/proj");
    EXPECT_EQ(prompt.title, c.title);
    EXPECT_EQ(prompt.detail, c.detail);
  }
}

// The keys are tried in the order given, and a value that is not a string is passed over. With
// {"a":1,"b":"bee"} the number is skipped and "bee" wins over the pattern "p". Without a usable
// key the first pattern is taken, and without patterns the permission's name, so there is text to
// show in each of these cases.
TEST(PermissionPrompt, SubjectFallsBackFromKeysToPatternsToPermission) {
  EXPECT_EQ(app::permission_subject(request("x", R"({"a":1,"b":"bee"})", {"p"}), {"a", "b"}),
            "bee");
  EXPECT_EQ(app::permission_subject(request("x", R"({"a":1})", {"p", "q"}), {"a"}), "p");
  EXPECT_EQ(app::permission_subject(request("x", R"({"a":1})"), {"a"}), "x");
}

// What remains is the text between the scheme and the first slash, with outer spaces removed and
// the port kept. A text without a scheme is read as a host already. Where nothing remains, the
// words "this site" keep the sentence around it readable.
TEST(PermissionPrompt, SiteOf) {
  EXPECT_EQ(app::site_of("https://h.example:8080/p"), "h.example:8080");
  EXPECT_EQ(app::site_of("  plain.host  "), "plain.host");
  EXPECT_EQ(app::site_of("https://"), "this site");
  EXPECT_EQ(app::site_of(""), "this site");
  // Whatever stands before the "@" is a login and not the host. It is cut so that the card names
  // the place the address leads to, here "real.host" and not "user:pw".
  EXPECT_EQ(app::site_of("https://user:pw@real.host/"), "real.host");
}

}  // namespace
