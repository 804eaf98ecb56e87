#pragma once
// What the root keeps from the engine's catalogues: its agents and a folder's commands for the
// model.
#include "app/src/core/message_frame.h"

#include <string_view>

namespace app {

void handle_message(Root& root, message::Commands& m);
void handle_message(Root& root, message::Agents& m);

// Whether two written forms name one folder: compared component by component, so that
// separators, "." steps and a trailing separator do not tell them apart.
bool same_folder(std::string_view a, std::string_view b);

}  // namespace app
