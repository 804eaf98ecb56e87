/*
 * Picks stay in the order made: from {a, b}, toggling a gives {b}, and toggling it again {b, a}.
 */
#include "app/src/model/choices.h"

#include <algorithm>

namespace app {

void toggle_choice(std::vector<std::string>& list, const std::string& choice, bool several) {
  if (!several) {
    list = {choice};
    return;
  }
  if (auto it = std::find(list.begin(), list.end(), choice); it != list.end())
    list.erase(it);
  else
    list.push_back(choice);
}

}  // namespace app
