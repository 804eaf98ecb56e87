#pragma once
// The stand-in keeps every record as an insertion-ordered JSON object, so files and answers
// carry their keys in the order the records declare them.
#include <nlohmann/json.hpp>

namespace standin {
using Json = nlohmann::ordered_json;
}
