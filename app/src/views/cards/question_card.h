#pragma once
// The card on which the person answers the agent's questions: options to choose, an "Other…"
// answer per question, Skip and Submit.
#include "ui/src/element.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace quelvarine::blocking {
struct QuestionRequest;
}

namespace app {

struct Root;

// One list of answers per question from the chosen labels and the "Other…" texts, or none while
// a question has no answer yet.
std::optional<std::vector<std::vector<std::string>>> collect_question_answers(
    const quelvarine::blocking::QuestionRequest& request,
    const std::vector<std::vector<std::string>>& selections,
    const std::vector<std::string>& others);

// Sends the answers of the waiting question, or says "Answer every question first".
void submit_question_answers(Root& root, ui::Window& window, ui::Context<Root>& cx);

// The banner and the card while a question waits; none otherwise.
std::optional<ui::AnyElement> render_question_card(Root& root, ui::Window& window,
                                                   ui::Context<Root>& cx);

}  // namespace app
