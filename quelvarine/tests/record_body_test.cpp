// Request bodies written as the engine reads them: keys in their fixed order whatever order they
// were set in, absent keys left out, the only nulls non-finite numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "quelvarine/src/gen/api/memory.h"
#include "quelvarine/src/gen/api/plugin.h"
#include "quelvarine/src/gen/api/remote_bridge.h"
#include "quelvarine/src/gen/api/session_request.h"

namespace quelvarine {
namespace {

template <class T, class F>
std::string body(void (*writer)(const T&, std::string&), F fill) {
  T r{};
  fill(r);
  std::string out;
  writer(r, out);
  return out;
}

TextPartInput text_part(std::string text) {
  TextPartInput t;
  t.text = std::move(text);
  return t;
}

TEST(RequestBody, PromptKeepsItsKeyOrder) {
  EXPECT_EQ(
      body(write_prompt_request, [](PromptRequest& r) { r.parts.emplace_back(text_part("hi")); }),
      R"({"parts":[{"type":"text","text":"hi"}]})");
  EXPECT_EQ(
      body(write_prompt_request,
           [](PromptRequest& r) {
             r.parts.emplace_back(text_part("hi"));
             r.agent = "build";
             r.model = ModelRef{"p", "m"};
           }),
      R"({"model":{"providerID":"p","modelID":"m"},"agent":"build","parts":[{"type":"text","text":"hi"}]})");
  EXPECT_EQ(
      body(write_prompt_request,
           [](PromptRequest& r) {
             r.terminal_focus = false;
             r.max_budget_usd = std::numeric_limits<double>::quiet_NaN();
             r.max_steps = 3;
             r.tools = records::Map<bool>{{{"bash", false}, {"edit", true}}};
             r.no_reply = true;
             r.message_id = "m1";
           }),
      R"({"messageID":"m1","noReply":true,"tools":{"bash":false,"edit":true},"maxSteps":3,"maxBudgetUsd":null,)"
      R"("terminalFocus":false,"parts":[]})");
  EXPECT_EQ(body(write_prompt_request, [](PromptRequest& r) { r.max_budget_usd = 2.0; }),
            R"({"maxBudgetUsd":2.0,"parts":[]})");
}

TEST(RequestBody, SessionBodies) {
  EXPECT_EQ(body(write_session_create_request, [](SessionCreateRequest&) {}), "{}");
  EXPECT_EQ(
      body(
          write_session_create_request,
          [](SessionCreateRequest& r) {
            r.permission = std::vector<PermissionRule>{{"bash", "*", PermissionActionKnown::Allow}};
            r.title = "t";
          }),
      R"({"title":"t","permission":[{"permission":"bash","pattern":"*","action":"allow"}]})");
  EXPECT_EQ(body(write_session_update_request,
                 [](SessionUpdateRequest& r) { r.time = SessionUpdateTime{}; }),
            R"({"time":{}})");
  EXPECT_EQ(body(write_session_update_request,
                 [](SessionUpdateRequest& r) {
                   r.permission_mode = PermissionModeKnown::Plan;
                   r.time = SessionUpdateTime{1700000000000.0};
                   r.title = "x";
                 }),
            R"({"title":"x","time":{"archived":1700000000000.0},"permissionMode":"plan"})");
  EXPECT_EQ(body(write_command_request, [](CommandRequest& r) { r.command = "init"; }),
            R"({"arguments":"","command":"init"})");
  EXPECT_EQ(
      body(write_command_request,
           [](CommandRequest& r) {
             r.command = "review";
             r.model = "p/m";
             r.parts = std::vector<FilePartInput>{FilePartInput{
                 std::nullopt, "text/plain", std::nullopt, "file:///a", std::nullopt}};
           }),
      R"({"model":"p/m","arguments":"","command":"review","parts":[{"type":"file","mime":"text/plain","url":"file:///a"}]})");
  EXPECT_EQ(body(write_revert_request, [](RevertRequest& r) { r.message_id = "m1"; }),
            R"({"messageID":"m1"})");
  EXPECT_EQ(body(write_revert_request,
                 [](RevertRequest& r) {
                   r.mode = RevertModeKnown::Files;
                   r.part_id = "p1";
                   r.message_id = "m1";
                 }),
            R"({"messageID":"m1","partID":"p1","mode":"files"})");
  EXPECT_EQ(body(write_fork_request, [](ForkRequest&) {}), "{}");
  EXPECT_EQ(body(write_summarize_request,
                 [](SummarizeRequest& r) {
                   r.provider_id = "p";
                   r.model_id = "m";
                 }),
            R"({"providerID":"p","modelID":"m"})");
  EXPECT_EQ(body(write_permission_reply_request,
                 [](PermissionReplyRequest& r) {
                   r.reply = PermissionReplyKnown::Reject;
                   r.message = "no \"\n";
                 }),
            R"({"reply":"reject","message":"no \"\n"})");
  EXPECT_EQ(body(write_question_reply_request,
                 [](QuestionReplyRequest& r) {
                   r.answers = {{"a"}, {}};
                 }),
            R"({"answers":[["a"],[]]})");
  EXPECT_EQ(body(write_worktree_create_request, [](WorktreeCreateRequest& r) { r.repo = "app"; }),
            R"({"repo":"app"})");
}

TEST(RequestBody, MemoryBridgeAndPluginBodies) {
  EXPECT_EQ(body(write_memory_forget_request, [](MemoryForgetRequest& r) { r.query = "x"; }),
            R"({"query":"x"})");
  EXPECT_EQ(body(write_memory_forget_request,
                 [](MemoryForgetRequest& r) {
                   r.query = "x";
                   r.dry_run = true;
                 }),
            R"({"query":"x","dryRun":true})");
  EXPECT_EQ(body(write_remote_enroll_request, [](RemoteEnrollRequest&) {}), "{}");
  EXPECT_EQ(body(write_remote_enroll_request, [](RemoteEnrollRequest& r) { r.session_id = "s"; }),
            R"({"sessionID":"s"})");
  EXPECT_EQ(body(write_remote_enroll_request,
                 [](RemoteEnrollRequest& r) {
                   r.session_id = "s";
                   r.device = RemoteEnrollDevice{"d", "n"};
                 }),
            R"({"device":{"id":"d","name":"n"},"sessionID":"s"})");
  EXPECT_EQ(records::write_text(PluginEnableRequest{"p", true}), R"({"name":"p","enabled":true})");
  EXPECT_EQ(records::write_text(PluginRemoveRequest{"p"}), R"({"name":"p"})");
}

}  // namespace
}  // namespace quelvarine
