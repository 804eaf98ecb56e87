// Scripts made into PowerShell commands: the fixed arguments, and the script as UTF-16LE in
// base64 as the last one.
#include <gtest/gtest.h>

#include <string>

#include "quelvarine/src/blocking/powershell_script.h"

namespace quelvarine {
namespace {

TEST(PowerShellScript, EncodesTheScriptAsLittleEndianUtf16InBase64) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "YQBiAGMA"},  // 61 00 62 00 63 00
      {"", ""},
      {"\xC3\xA9", "6QA="},              // U+00E9: E9 00
      {"\xF0\x9F\x98\x80", "PdgA3g=="},  // U+1F600: the pair D83D DE00
  };
  for (const auto& [script, encoded] : cases)
    EXPECT_EQ(encode_powershell_command(script), encoded) << script;
}

TEST(PowerShellScript, PreparesAHiddenCommandWithoutStartingIt) {
  const ScriptCommand prepared = run_powershell_script("Write-Output 1");
  EXPECT_EQ(prepared.command.program, "powershell.exe");
  const std::vector<std::string> expected{"-NoLogo",
                                          "-NoProfile",
                                          "-NonInteractive",
                                          "-ExecutionPolicy",
                                          "Bypass",
                                          "-EncodedCommand",
                                          encode_powershell_command("Write-Output 1")};
  EXPECT_EQ(prepared.command.args, expected);
  EXPECT_EQ(prepared.creation_flags, 0x08000000u);
  EXPECT_EQ(run_powershell_script("").command.args.back(), "");
}

}  // namespace
}  // namespace quelvarine
