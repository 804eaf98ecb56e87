// git's error output cut to the one line a person sees.
#include "app/src/model/starter_prompts.h"

#include <gtest/gtest.h>

namespace {

TEST(StarterPrompts, GitErrorLine) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"\n  \r\n  fatal: not a git repository  \r\nmore", "not a git repository"},
      {"error: src refspec main does not match", "src refspec main does not match"},
      {"warning: LF will be replaced\nfatal: x", "warning: LF will be replaced"},
      {"fatal:", "fatal:"},
      {"fatal: ", "fatal:"},  // trimmed to six characters first, so kept whole
      {" \n\t\n", " \n\t\n"},
      {"", ""},
      // White space is Unicode's: a no-break space and an ideographic space trim as a space does.
      {"\u00a0\u3000fatal: not a git repository\u00a0\n", "not a git repository"},
      {"\u00a0\n error: denied", "denied"},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(app::git_error_line(text), line) << text;
}

}  // namespace
