/*
 * Copies variables out of the process environment and edits lists of pairs, leaving the process's
 * own environment unchanged.
 */
#include "platform/src/env.h"

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform {

std::optional<std::string> get_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::vector<EnvPair> environment() {
  std::vector<EnvPair> out;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* eq = std::strchr(*entry, '=');
    // An entry without an equals sign has no name to split off and is skipped.
    if (eq == nullptr) continue;
    // Splits at the first equals sign: A=b=c gives A and b=c.
    out.emplace_back(std::string(*entry, static_cast<std::size_t>(eq - *entry)),
                     std::string(eq + 1));
  }
  return out;
}

void put_env_pair(std::vector<EnvPair>& env, std::string name, std::string value) {
  for (auto& pair : env) {
    if (pair.first == name) {
      pair.second = std::move(value);
      return;
    }
  }
  env.emplace_back(std::move(name), std::move(value));
}

}  // namespace platform
