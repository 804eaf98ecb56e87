// Which rows are open: the defaults of step rows, groups, reports and reasoning rows by view and
// kind, and a click storing the opposite of what the row showed in its frame.
#include "app/src/core/root_view_state.h"
#include "app/src/model/app_model.h"
#include "app/src/settings/app_settings.h"
#include "app/src/views/conversation/reasoning_row.h"
#include "app/src/views/conversation/steps/fold_state.h"
#include "app/src/views/conversation/steps/step_group_view.h"
#include "app/src/views/conversation/steps/step_row.h"

#include "app/tests/support/steps_support.h"

#include <gtest/gtest.h>

namespace {

using app::FoldMap;
using app::StepRowState;
using steps_test::HeldCall;
using steps_test::ToolCallPart;

// A model in the view the settings file names by this word.
app::AppModel model_in(const char* view) {
  app::AppModel model;
  EXPECT_TRUE(app::set_setting(model.settings, "transcriptView", json::Value(view))) << view;
  return model;
}

TEST(StepRowState, DefaultsByViewKindAndStatus) {
  struct Case {
    const char* view;
    ToolCallPart part;
    StepRowState state;
  };
  const Case cases[] = {
      {"normal", {.tool = "bash"}, {false, false, true}},
      {"verbose", {.tool = "bash"}, {false, true, true}},
      {"normal", {.tool = "task", .status = "running"}, {false, true, true}},
      {"normal", {.tool = "webfetch", .status = "pending"}, {false, false, false}},
      {"normal", {.tool = "webfetch", .status = "pending", .output = "x"}, {false, false, true}},
      {"normal", {.tool = "bash", .status = "running"}, {false, false, true}},
      {"normal", {.tool = "edit", .status = "error"}, {true, false, true}},
      {"normal", {.tool = "edit", .status = "error", .output = "aborted"}, {false, false, true}},
  };
  const app::RootViewState view;
  for (const Case& c : cases) {
    HeldCall held(c.part);
    EXPECT_EQ(app::step_row_state(view, model_in(c.view), "m:0", held.call), c.state)
        << c.view << " " << c.part.tool << " " << c.part.status;
  }
}

TEST(FoldState, AClickStoresTheOppositeOfWhatWasShown) {
  app::RootViewState view;
  const app::AppModel normal = model_in("normal");
  HeldCall task({.tool = "task"});
  ASSERT_TRUE(app::step_row_state(view, normal, "m:1", task.call).open);
  app::toggle_fold(view, FoldMap::Steps, "m:1", true);
  EXPECT_FALSE(app::step_row_state(view, model_in("verbose"), "m:1", task.call).open);

  // A running group opens by default; once closed it stays closed after it ends.
  EXPECT_TRUE(app::group_open(view, normal, "m:g0", true));
  EXPECT_FALSE(app::group_open(view, normal, "m:g0", false));
  app::toggle_fold(view, FoldMap::Steps, "m:g0", true);
  EXPECT_FALSE(app::group_open(view, normal, "m:g0", true));
  EXPECT_TRUE(app::group_open(view, model_in("verbose"), "m:g1", false));

  // Two clicks rendered in the same open frame both store closed.
  app::toggle_fold(view, FoldMap::Thinking, "m:2", true);
  app::toggle_fold(view, FoldMap::Thinking, "m:2", true);
  EXPECT_FALSE(app::reasoning_open(view, model_in("thinking"), "m:2"));
  EXPECT_FALSE(app::shown_open(view, FoldMap::Steps, "m:2", false)) << "the maps are apart";
}

TEST(ReasoningRow, OpenByViewAndBodyText) {
  const app::RootViewState view;
  EXPECT_FALSE(app::reasoning_open(view, model_in("normal"), "m:0"));
  EXPECT_TRUE(app::reasoning_open(view, model_in("thinking"), "m:0"));
  EXPECT_TRUE(app::reasoning_open(view, model_in("verbose"), "m:0"));
  EXPECT_EQ(app::reasoning_body_text(" \n \n"), "\u2026");
  EXPECT_EQ(app::reasoning_body_text("\n First, look. \n"), "First, look.");
}

}  // namespace
