#pragma once
// The answers to what the agent asks: a permission, a question, a plan. Each takes the request
// out of the model at once, so its card goes in the same frame, and sends the answer on a
// worker; a failed send brings the request back through the next reload.
#include "app/src/core/command_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::AnswerPermission& c);
json::Value run_command(CommandFrame& f, command::AllowBrowserAllSites& c);
json::Value run_command(CommandFrame& f, command::AnswerQuestion& c);
json::Value run_command(CommandFrame& f, command::RejectQuestion& c);
json::Value run_command(CommandFrame& f, command::AnswerPlan& c);

}  // namespace app
