// Memory, remote-bridge and plugin records read from the engine's answers: required and optional
// keys, integers against numbers, the overview union keeping what it does not know.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "quelvarine/src/gen/api/memory.h"
#include "quelvarine/src/gen/api/plugin.h"
#include "quelvarine/src/gen/api/remote_bridge.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using test_support::read_back;
using test_support::ReadCase;

// Reads memory, remote-bridge and plugin records from JSON text and compares what they write back
// with literals. One table covers the plain records and the MemoryOverview union, whose unreadable
// bodies come back unchanged where a plain record gives an error. A second test looks at the
// union's alternative directly, because the written text alone cannot show which one was chosen.
TEST(RecordMemoryBridgePlugin, ReadFromText) {
  // Field types show in the output: createdAt is a floating point number, so 5 becomes 5.0, while
  // protocol is an i64 and refuses 2.5. The "off" overview loses its unknown x, which shows it was
  // read as a record and not kept raw. In components the repeated "skill" keeps its first place
  // but takes the last value, 3.
  const ReadCase cases[] = {
      {read_back<MemoryHit>, R"({"text":"t"})", R"({"text":"t"})"},
      {read_back<MemoryForgetResult>, R"({"query":"q","dryRun":true,"memories":["a"]})",
       R"({"query":"q","dryRun":true,"memories":["a"]})"},
      {read_back<MemoryOverview>,
       R"({"status":"builtin","store":"s","embedder":"other","records":3,"memories":1,"rules":[]})",
       R"({"status":"builtin","store":"s","embedder":"other","records":3,"memories":1,"rules":[]})"},
      // A float where an integer belongs: the builtin overview does not read and is kept whole.
      {read_back<MemoryOverview>,
       R"({"status":"builtin","store":"s","embedder":"hash","records":3.0,"memories":1,"rules":[]})",
       R"({"status":"builtin","store":"s","embedder":"hash","records":3.0,"memories":1,"rules":[]})"},
      {read_back<MemoryOverview>, R"({"status":"off","message":"m","x":1})",
       R"({"status":"off","message":"m"})"},
      {read_back<MemoryOverview>, R"({"status":"paused"})", R"({"status":"paused"})"},
      {read_back<RemoteBridgeDevice>, R"({"id":"d1","createdAt":5})",
       R"({"id":"d1","createdAt":5.0})"},
      {read_back<RemoteBridgeEnrollment>,
       R"({"token":"t","deviceID":"d","protocol":2,"path":"/p","expiresAt":2.5})",
       R"({"token":"t","deviceID":"d","protocol":2,"path":"/p","expiresAt":2.5})"},
      {read_back<RemoteBridgeEnrollment>,
       R"({"token":"t","deviceID":"d","protocol":2.5,"path":"/p","expiresAt":2.5})",
       "error: invalid type: floating point `2.5`, expected i64"},
      {read_back<RemoteBridgeRevokeResponse>, R"({"revoked":false})", R"({"revoked":false})"},
      {read_back<InstalledPlugin>, R"({"name":"p","root":"/r","enabled":true,"components":{}})",
       R"({"name":"p","root":"/r","enabled":true,"components":{}})"},
      {read_back<InstalledPlugin>,
       R"({"name":"p","root":"/r","enabled":true,"components":{"skill":2,"hook":1,"skill":3}})",
       R"({"name":"p","root":"/r","enabled":true,"components":{"skill":3.0,"hook":1.0}})"},
      {read_back<InstalledPlugin>, R"({"name":"p","root":"/r","enabled":true})",
       "error: missing field `components`"},
      {read_back<PluginSetEnabledResponse>, R"({"ok":true})", R"({"ok":true})"},
  };
  for (const ReadCase& c : cases) {
    // Only the start of the outcome is compared, as long as the expected text, so an error row
    // need not spell out what follows the message. An outcome shorter than expected still fails,
    // because substr then returns all of it.
    std::string got = c.read(c.text);
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.text;
  }
}

TEST(RecordMemoryBridgePlugin, EmptyOverviewBodyIsKeptAsNull) {
  // The text is the JSON literal null, not an empty string. Reading it succeeds, so a caller must
  // look at the alternative held and cannot rely on a failed read to notice it.
  auto r = records::read_text<MemoryOverview>("null");
  ASSERT_TRUE(r);
  EXPECT_TRUE(std::holds_alternative<Other>(*r));
}

}  // namespace
}  // namespace quelvarine
