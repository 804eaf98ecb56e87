#pragma once
// The route tables: each endpoint is one row (method, path template, handler), served by one
// dispatcher that checks the token, reads the folder and catches every failure.
#include "standin-engine/src/json.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace standin {

struct App;

struct Call {
  App& app;
  const httplib::Request& request;
  httplib::Response& response;
  std::optional<std::string> directory;      // the `directory` query, trailing "/" removed
  std::string arg(std::size_t index) const;  // the path template's arguments, from 1
  std::optional<std::string> query(const char* name) const;
};

using Handler = void (*)(Call&);

struct Route {
  std::string_view method;
  std::string_view path;  // with named arguments in braces: "/session/{sessionID}"
  Handler handler;
  bool open = false;  // served without the bearer token
};

void reply_json(Call& call, int status, const Json& body);
// An answer whose JSON text is already written.
void reply_json_text(Call& call, int status, std::string text);
void reply_error(Call& call, int status, std::string_view name, const std::string& message);
// An answer without a body (204 for a prompt taken).
void reply_empty(Call& call, int status);
// Reads the body; on failure answers 400 and returns false.
bool read_body(Call& call, Json& body);
// The session named by the first path argument; on failure answers 404 and returns none.
std::optional<Json> find_session(Call& call);

std::span<const Route> session_routes();
std::span<const Route> request_routes();
std::span<const Route> catalogue_routes();
std::span<const Route> history_routes();
std::span<const Route> file_routes();
std::span<const Route> mcp_routes();
std::span<const Route> workspace_routes();
std::span<const Route> test_control_routes();

std::span<const Route> task_routes();

}  // namespace standin
