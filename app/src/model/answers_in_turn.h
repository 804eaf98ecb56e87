#pragma once
// Reads of one engine list asked for again and again (the plugins, the MCP servers' statuses),
// numbered as they are asked: an answer is shown only when it was asked after the one shown and
// after the person's last change to the list, since one asked before would show the list as it
// was and undo that change.
#include <cstdint>

namespace app {

struct AnswersInTurn {
  std::uint64_t asked = 0;
  // The number an answer must pass to be shown.
  std::uint64_t older = 0;

  // The number of the read asked for now.
  std::uint64_t ask() { return ++asked; }
  // The person changed the list: every read asked for so far is older than the change.
  void change() { older = asked; }
  // Whether the answer numbered `number` is shown; from then on, those asked before it are not.
  bool take(std::uint64_t number) {
    if (number <= older) return false;
    older = number;
    return true;
  }
  // Every read asked for has been answered, or left behind by a change.
  bool settled() const { return older == asked; }
};

}  // namespace app
