#pragma once
// The agent's todo list where a "todowrite" call wrote it: a bordered card of its items, each
// with a status mark and its text.
#include "app/src/model/transcript.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "quelvarine/src/blocking/records/todo.h"
#include "ui/src/element.h"

#include <string>
#include <vector>

namespace app {

// The items of the call's input "todos"; none when they cannot be read as todo records.
std::vector<quelvarine::blocking::Todo> todo_items(const TranscriptPart& part);

// The card, with the element id "todo-" and the step key of the call ("{message id}:{part}").
ui::AnyElement render_todo_list(const StepFrame& f, const std::string& step_key,
                                const TranscriptPart& part);

}  // namespace app
