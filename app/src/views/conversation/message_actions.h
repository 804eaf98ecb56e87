#pragma once
// The small controls around a stored message: under one of the person's own, copy, fork the
// session there (a branch) and rewind it to just before it (a turning-back arrow), shown while
// the pointer is over the message; under a finished answer, copy, retry (the last answer only)
// and how long ago it was written. A prompt still waiting in the queue has none of them.
#include "app/src/model/transcript.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <string>
#include <vector>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The texts of the message's text parts, in part order, a blank line between two; empty texts
// are left out, so a message of empty texts copies nothing.
std::string message_copy_text(const TranscriptMessage& message);

// The row of copy, fork and rewind buttons under a sent message of the person.
std::vector<ui::AnyElement> user_message_actions(Root& root, const TranscriptMessage& message,
                                                 ui::Context<Root>& cx, const ViewColors& colors);

// The footer of an answer once it is finished and has a text: copy, retry when it is the answer
// a retry would replace (then always shown, else only under the pointer), and its time.
std::vector<ui::AnyElement> assistant_message_footer(Root& root, const TranscriptMessage& message,
                                                     ui::Context<Root>& cx,
                                                     const ViewColors& colors);

}  // namespace app
