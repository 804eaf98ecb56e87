#pragma once
// Session records with each id once, the first of each kept, in their order.
#include "quelvarine/src/blocking/records/session.h"

#include <vector>

namespace app {

std::vector<quelvarine::blocking::Session> unique_by_id(
    std::vector<quelvarine::blocking::Session> records);

}  // namespace app
