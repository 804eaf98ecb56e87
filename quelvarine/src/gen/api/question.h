#pragma once
// A pending question request of the engine: its questions, each with the options offered.
#include <optional>
#include <string>
#include <vector>

#include "quelvarine/src/gen/api/permission_request.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct QuestionOption {
  std::string label;
  std::string description;
  friend bool operator==(const QuestionOption&, const QuestionOption&) = default;
};
QV_DECLARE_RECORD(QuestionOption);

struct QuestionInfo {
  std::string question;
  std::string header;
  std::vector<QuestionOption> options;
  // Absent is not false: the engine did not say.
  std::optional<bool> multiple;
  friend bool operator==(const QuestionInfo&, const QuestionInfo&) = default;
};
QV_DECLARE_RECORD(QuestionInfo);

struct QuestionRequest {
  std::string id;
  std::string session_id;
  std::vector<QuestionInfo> questions;
  std::optional<PermissionRequestTool> tool;
  friend bool operator==(const QuestionRequest&, const QuestionRequest&) = default;
};
QV_DECLARE_RECORD(QuestionRequest);

}  // namespace quelvarine
