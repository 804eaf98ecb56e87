/*
 * Three nested records: a request holds questions and a question holds options, so each type is
 * declared before the one that keeps a vector of it.
 */
#pragma once
// A question the agent waits on, with the choices it offers.
#include <optional>
#include <string>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::blocking {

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
  bool multiple = false;
  friend bool operator==(const QuestionInfo&, const QuestionInfo&) = default;
};
QV_DECLARE_RECORD(QuestionInfo);

struct QuestionRequest {
  std::string id;
  std::string session_id;
  std::vector<QuestionInfo> questions;
  // Kept as raw JSON, so its shape is not checked here; none is distinct from a null value.
  std::optional<json::Value> tool;
  friend bool operator==(const QuestionRequest&, const QuestionRequest&) = default;
};
QV_DECLARE_RECORD(QuestionRequest);

}  // namespace quelvarine::blocking
