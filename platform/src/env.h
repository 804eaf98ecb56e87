#pragma once
// The process environment, read only.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using EnvPair = std::pair<std::string, std::string>;

// The value of a variable, none when it is unset (an empty value is a value).
std::optional<std::string> get_env(const char* name);
// The whole environment in the order the system keeps it.
std::vector<EnvPair> environment();
// Sets `name` to `value` in `env`, replacing an earlier pair of that name in place; names compare
// as this system compares them (exactly).
void put_env_pair(std::vector<EnvPair>& env, std::string name, std::string value);

}  // namespace platform
