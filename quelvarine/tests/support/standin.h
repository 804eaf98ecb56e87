#pragma once
// Starting the stand-in engine for end-to-end tests, and the few plain HTTP calls they make.
#include "quelvarine/src/server/start_server.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace qvtest {

// The stand-in engine built beside the tests.
std::filesystem::path standin_binary();

// Starts it with its data under `home` (as QUELVARINE_HOME), on `port` (0: any free port).
std::expected<quelvarine::EngineServer, quelvarine::ServerStartError> start_standin(
    const std::filesystem::path& home, std::uint16_t port = 0);
// The same through a wrapper that gives it `token` in place of the generated one, so that an
// engine started again accepts the clients of the one before it.
std::expected<quelvarine::EngineServer, quelvarine::ServerStartError> start_standin_with_token(
    const std::filesystem::path& home, std::uint16_t port, const std::string& token);
// The port of an address "http://127.0.0.1:PORT".
std::uint16_t port_of(const std::string& url);

struct HttpReply {
  long status = 0;  // 0 when no response came
  std::string body;
};
HttpReply http(const std::string& method, const std::string& url, const std::string& token,
               const std::string& body = "");

// Makes a session for `directory`; its id, or empty when the engine refused.
std::string create_session(const std::string& url, const std::string& token,
                           const std::string& directory);
// Sends a prompt of one text part; the reply's status.
long send_prompt(const std::string& url, const std::string& token, const std::string& directory,
                 const std::string& session, const std::string& text);
// The text of `url` with `directory` as its query.
std::string with_directory(const std::string& url, const std::string& directory);

}  // namespace qvtest
