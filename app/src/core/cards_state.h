#pragma once
// What the root keeps for the cards that wait for the person between frames: the answers of
// each question in progress, the focus of each card and the request it last took focus for, the
// plan's feedback, and the bookkeeping of the waiting-request loads.
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"
#include "ui/src/executor.h"
#include "ui/src/focus.h"
#include "ui/src/subscription.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The person's answers in progress for one question request, one entry per question.
struct AnswerSheet {
  std::vector<std::vector<std::string>> selections;
  std::vector<ui::Entity<TextField>> other_fields;  // "Other…", one per question
  std::vector<ui::Subscription> subscriptions;
};

// The plan card's feedback field, from the first frame of a plan until it is answered or another
// plan takes its place: the field belongs to the request it was made for.
struct PlanFeedback {
  std::string request_id;
  ui::Entity<TextField> field;
  ui::Subscription events;
};

struct CardsState {
  std::map<std::string, AnswerSheet> answer_sheets;
  ui::FocusHandle question_focus = ui::FocusHandle::create();
  ui::FocusHandle permission_focus = ui::FocusHandle::create();
  std::optional<std::string> shown_question_id;
  std::optional<std::string> shown_permission_id;
  std::optional<PlanFeedback> plan_feedback;
  // One load of the waiting requests at a time; asks during it make one more after it.
  bool pending_load_running = false;
  bool pending_load_again = false;
  // A notice raised where no window context is at hand, shown by the next frame.
  std::optional<std::string> queued_notice;
  // Repaints once a second while the banner counts down to a retry.
  std::optional<ui::Task> countdown_ticker;
};

}  // namespace app
