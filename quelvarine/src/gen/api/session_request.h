#pragma once
// The bodies of the session requests (create, change, prompt, command, revert, fork, summarize)
// and of the worktree, permission and question replies. Written only, as compact JSON text with
// the keys in declaration order; an absent optional key is left out, never written as null (the
// only nulls are numbers that are not finite).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/message_user.h"
#include "quelvarine/src/gen/api/model_ref.h"
#include "quelvarine/src/gen/api/part_input.h"
#include "quelvarine/src/gen/api/permission_rule.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct SessionCreateRequest {
  std::optional<std::string> id;
  std::optional<std::string> parent_id;
  std::optional<std::string> title;
  std::optional<std::vector<PermissionRule>> permission;
};
QV_DECLARE_RECORD(SessionCreateRequest);

struct SessionUpdateTime {
  std::optional<double> archived;
};
QV_DECLARE_RECORD(SessionUpdateTime);

struct SessionUpdateRequest {
  std::optional<std::string> title;
  std::optional<SessionUpdateTime> time;
  std::optional<PermissionMode> permission_mode;
};
QV_DECLARE_RECORD(SessionUpdateRequest);

// The body of every message the person sends; `parts` always, and last.
struct PromptRequest {
  std::optional<std::string> message_id;
  std::optional<ModelRef> model;
  std::optional<std::string> agent;
  std::optional<bool> no_reply;
  std::optional<records::Map<bool>> tools;
  std::optional<std::string> system;
  std::optional<std::string> system_override;
  std::optional<std::string> variant;
  std::optional<OutputFormat> format;
  std::optional<std::int64_t> max_steps;
  std::optional<double> max_budget_usd;
  std::optional<std::string> fallback_model;
  std::optional<bool> kairos;
  std::optional<bool> terminal_focus;
  std::vector<PartInput> parts;
};
QV_DECLARE_RECORD(PromptRequest);

// An engine slash command run in the session; `model` is plain text here.
struct CommandRequest {
  std::optional<std::string> message_id;
  std::optional<std::string> agent;
  std::optional<std::string> model;
  std::string arguments;
  std::string command;
  std::optional<std::string> variant;
  std::optional<std::int64_t> max_steps;
  std::optional<double> max_budget_usd;
  std::optional<std::string> fallback_model;
  std::optional<std::vector<FilePartInput>> parts;
};
QV_DECLARE_RECORD(CommandRequest);

struct RevertRequest {
  std::string message_id;
  std::optional<std::string> part_id;
  std::optional<RevertMode> mode;
};
QV_DECLARE_RECORD(RevertRequest);

struct ForkRequest {
  std::optional<std::string> message_id;
};
QV_DECLARE_RECORD(ForkRequest);

struct SummarizeRequest {
  std::string provider_id;
  std::string model_id;
  std::optional<bool> auto_;
  std::optional<std::string> custom_instructions;
};
QV_DECLARE_RECORD(SummarizeRequest);

struct WorktreeCreateRequest {
  std::optional<std::string> name;
  std::optional<std::string> start_command;
  std::optional<std::string> repo;
};
QV_DECLARE_RECORD(WorktreeCreateRequest);

struct PermissionReplyRequest {
  PermissionReply reply;
  std::optional<std::string> message;
};
QV_DECLARE_RECORD(PermissionReplyRequest);

// Per question, the labels chosen (an empty list for none).
struct QuestionReplyRequest {
  std::vector<std::vector<std::string>> answers;
};
QV_DECLARE_RECORD(QuestionReplyRequest);

// The writers the engine client calls: each appends the body to `out`. None can fail on the
// content.
inline void write_session_create_request(const SessionCreateRequest& r, std::string& out) {
  records::append_text(r, out);
}
inline void write_session_update_request(const SessionUpdateRequest& r, std::string& out) {
  records::append_text(r, out);
}
inline void write_prompt_request(const PromptRequest& r, std::string& out) {
  records::append_text(r, out);
}
inline void write_command_request(const CommandRequest& r, std::string& out) {
  records::append_text(r, out);
}
inline void write_revert_request(const RevertRequest& r, std::string& out) {
  records::append_text(r, out);
}
inline void write_fork_request(const ForkRequest& r, std::string& out) {
  records::append_text(r, out);
}
inline void write_summarize_request(const SummarizeRequest& r, std::string& out) {
  records::append_text(r, out);
}
inline void write_worktree_create_request(const WorktreeCreateRequest& r, std::string& out) {
  records::append_text(r, out);
}
inline void write_permission_reply_request(const PermissionReplyRequest& r, std::string& out) {
  records::append_text(r, out);
}
inline void write_question_reply_request(const QuestionReplyRequest& r, std::string& out) {
  records::append_text(r, out);
}

}  // namespace quelvarine
