#pragma once
// The session list's search through message contents: whether any text part of a session's
// messages holds the (lower-cased) search text in any ASCII letter case.
#include "standin-engine/src/store.h"

#include <string>

namespace standin {

bool messages_hold(const Store& store, const std::string& session_id, const std::string& search);

}  // namespace standin
