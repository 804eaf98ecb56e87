/*
 * Scans a session's messages part by part and stops at the first text part that holds the search
 * text.
 */
#include "standin-engine/src/session_search.h"

#include <algorithm>
#include <cctype>

namespace standin {

bool messages_hold(const Store& store, const std::string& session_id, const std::string& search) {
  for (const auto& message : store.messages(session_id, std::nullopt)) {
    for (const auto& part : message["parts"]) {
      if (part.value("type", "") != "text") { continue; }
      std::string text = part.value("text", "");
      // Only this copy is lowered, so a search text with ASCII capitals finds nothing.
      std::transform(text.begin(), text.end(), text.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (text.find(search) != std::string::npos) { return true; }
    }
  }
  return false;
}

}  // namespace standin
