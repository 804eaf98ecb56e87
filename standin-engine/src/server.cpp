/*
 * Builds an HTTP server from the route tables and answers the requests that the connection layer
 * frames. A request passes from Connections through RoutedServer::serve to the matching pattern,
 * then to dispatch, which checks the bearer token and the directory before it hands a Call to the
 * route's handler. The reply helpers fill in that Call's response. The event stream works
 * differently: its provider goes on writing from a bus subscription after the handler has
 * returned. bind comes before listen, since it gives httplib the socket that chunked answers
 * depend on.
 */
#include "standin-engine/src/server.h"

#include "standin-engine/src/app.h"
#include "standin-engine/src/connections.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/routes.h"
#include "standin-engine/src/shape.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace standin {
namespace {

std::string dump(const Json& value) {
  // Invalid UTF-8 is written as U+FFFD; the library's default handler would throw, and one bad
  // string would cost the whole answer.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Compares without stopping at the first difference, so the time taken does not tell how
// much of a guessed token was right.
bool constant_time_equal(std::string_view given, std::string_view expected) {
  // The loop covers only the given token, so a length mismatch is recorded first: "abc" against
  // "abcd" agrees in all three bytes and still fails.
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < given.size(); ++i) {
    unsigned char other = i < expected.size() ? static_cast<unsigned char>(expected[i]) : 0;
    difference |= static_cast<unsigned char>(static_cast<unsigned char>(given[i]) ^ other);
  }
  return difference == 0;
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing past
// U+10FFFF.
bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x80 gets 0 and is refused.
    std::size_t length = c < 0x80           ? 1
                         : (c >> 5) == 0x6  ? 2
                         : (c >> 4) == 0xE  ? 3
                         : (c >> 3) == 0x1E ? 4
                                            : 0;
    if (length == 0 || i + length > text.size()) { return false; }
    // The mask keeps the lead byte's payload bits. For two bytes it is 0x1F, so 0xC3 leaves 3, and
    // a following 0xA9 makes (3 << 6) | 0x29 = 0xE9.
    std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) { return false; }
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length. 0xC0 0xAF decodes to
    // 0x2F, below 0x80, so it is refused as overlong.
    constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

bool authorized(const App& app, const httplib::Request& request) {
  std::string header = request.get_header_value("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  if (!header.starts_with(kBearer)) { return false; }
  return constant_time_equal(std::string_view(header).substr(kBearer.size()), app.token);
}

// --- the two open routes and the event stream ------------------------------------------------

void health(Call& call) {
  Json answer = Json::object();
  answer["healthy"] = true;
  answer["version"] = std::string(kEngineVersion);
  reply_json(call, 200, answer);
}

void doc(Call& call) {
  call.response.set_content(route_document(), "application/json");
  call.response.status = 200;
}

// The blank line ends the event. The data must be a single line; compact JSON is, because it
// escapes line breaks within strings.
std::string sse_event(const LoggedEvent& event) {
  return fmt::format("id: {}\ndata: {}\n\n", event.id, event.data);
}

// Shared by the provider and the release callback, which both run after the handler's Call is
// gone, so it refers to the App directly.
struct StreamState {
  App& app;
  EventBus::Opening opening;
  bool started = false;
};

void event_stream(Call& call) {
  std::optional<std::int64_t> after;
  std::string last = call.request.get_header_value("Last-Event-ID");
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(last.data(), last.data() + last.size(), value);
  // The whole header must be a non-negative number. "12x" stops short of the end and an overflow
  // sets ec; either is treated like a missing header.
  if (!last.empty() && ec == std::errc{} && end == last.data() + last.size() && value >= 0) {
    after = value;
  }
  // A stream a test holds hears only the events published once it is let go.
  const TestControl::Pass held = call.app.test_control.pass(Held::Stream);
  // Refused before subscribing, so no subscriber is left behind for a stream that never opens.
  if (call.app.test_control.take_stream_refusal())
    return reply_error(call, 500, "UnknownError", "the engine could not open the event stream");
  auto state =
      std::make_shared<StreamState>(StreamState{call.app, call.app.bus.subscribe(after), false});
  call.response.status = 200;
  call.response.set_header("Cache-Control", "no-cache");
  // Asks an nginx proxy not to buffer the answer, which would hold events back.
  call.response.set_header("X-Accel-Buffering", "no");
  call.response.set_chunked_content_provider(
      "text/event-stream",
      [state](std::size_t, httplib::DataSink& sink) {
        std::string text;
        // httplib calls this provider again and again; only the first call sends the connected
        // event and the replay, in one write.
        if (!state->started) {
          state->started = true;
          // Answered, and held before its first event: what is published meanwhile follows it.
          const TestControl::Pass silent = state->app.test_control.pass(Held::Events);
          // The connected event carries the id the stream resumes from, so it never moves a
          // client's place past events it has not seen yet.
          LoggedEvent connected{
              state->opening.cursor,
              dump(Json{{"payload", event_payload("server.connected", Json::object())}})};
          text = sse_event(connected);
          for (const auto& event : state->opening.replay) { text += sse_event(event); }
          state->opening.replay.clear();
          return sink.write(text.data(), text.size());
        }
        std::vector<LoggedEvent> events;
        // A timeout also leads to a write, so a client that has gone away is noticed even when
        // nothing is published.
        switch (state->opening.subscriber->wait(state->app.heartbeat, events)) {
          case Subscriber::Wait::Events:
            for (const auto& event : events) { text += sse_event(event); }
            break;
          case Subscriber::Wait::Timeout:
            // Heartbeats carry no id: they are not kept and never replayed.
            text = "data: {\"type\":\"server.heartbeat\",\"properties\":{}}\n\n";
            break;
          // done sends the final chunk, so the client sees a finished answer and not a cut
          // connection.
          case Subscriber::Wait::Closed: sink.done(); return true;
        }
        return sink.write(text.data(), text.size());
      },
      [state](bool) { state->app.bus.unsubscribe(state->opening.subscriber); });
}

// The trailing true opens a route to callers without a token; the event stream leaves it out and
// needs one.
constexpr std::array<Route, 3> kGlobalRoutes{{
    {"GET", "/global/health", health, true},
    {"GET", "/doc", doc, true},
    {"GET", "/global/event", event_stream},
}};

// Registration and the route document both walk this list. httplib tries patterns in the order
// they were registered, so where two overlap for a method, the earlier one wins.
std::vector<std::span<const Route>> all_tables() {
  return {kGlobalRoutes,         session_routes(), history_routes(), request_routes(),
          catalogue_routes(),    file_routes(),    mcp_routes(),     workspace_routes(),
          test_control_routes(), task_routes()};
}

// "/session/{sessionID}/abort" -> "/session/([^/]+)/abort"
std::string route_pattern(std::string_view path) {
  std::string pattern;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '{') {
      pattern += "([^/]+)";
      // Jumps to the closing brace, which the loop's increment then passes. Each opening brace in
      // a path needs a closing one after it.
      i = path.find('}', i);
    } else if (std::string_view("\\^$.|?*+()[]").find(path[i]) != std::string_view::npos) {
      pattern += '\\';
      pattern += path[i];
    } else {
      pattern += path[i];
    }
  }
  return pattern;
}

void dispatch(App& app, const Route& route, const httplib::Request& request,
              httplib::Response& response) {
  Call call{app, request, response, std::nullopt};
  if (app.log_requests) { fmt::print(stderr, "{} {}\n", request.method, request.path); }
  try {
    if (!route.open && !authorized(app, request)) {
      return reply_error(call, 401, "Unauthorized", "a valid bearer token is required");
    }
    if (request.has_param("directory")) {
      std::string directory = request.get_param_value("directory");
      if (!is_valid_utf8(directory)) {
        return reply_error(call, 400, "BadRequest", "the directory is not valid UTF-8");
      }
      // "/a/b/" and "/a/b" become the same directory, while a lone "/" is kept. An empty parameter
      // leaves call.directory unset.
      while (directory.size() > 1 && directory.back() == '/') { directory.pop_back(); }
      if (!directory.empty()) { call.directory = directory; }
    }
    route.handler(call);
  } catch (const std::exception& error) {
    // Covers the handler call only: an event stream's provider runs later, outside this try.
    reply_error(call, 500, "UnknownError", fmt::format("the engine failed: {}", error.what()));
  }
}

}  // namespace

// --- helpers of the route tables -------------------------------------------------------------

std::string Call::arg(std::size_t index) const {
  // Match 0 is the whole path, so path parameters count from 1. An index past the last one gives
  // an empty string.
  return index < request.matches.size() ? request.matches[index].str() : std::string();
}

std::optional<std::string> Call::query(const char* name) const {
  // A parameter given without a value yields an empty string, which stays distinct from an absent
  // one.
  if (!request.has_param(name)) { return std::nullopt; }
  return request.get_param_value(name);
}

void reply_json(Call& call, int status, const Json& body) {
  reply_json_text(call, status, dump(body));
}

void reply_json_text(Call& call, int status, std::string text) {
  call.response.status = status;
  call.response.body = std::move(text);  // set_content would copy a long message list once more
  call.response.set_header("Content-Type", "application/json");
}

void reply_error(Call& call, int status, std::string_view name, const std::string& message) {
  Json body = Json::object();
  body["name"] = std::string(name);
  body["data"] = {{"message", message}};
  reply_json(call, status, body);
}

// An error status sent this way still gets a JSON body, because the server's error handler fills
// empty ones.
void reply_empty(Call& call, int status) { call.response.status = status; }

// On false the 400 answer is already in place, so the caller should return without replying again.
bool read_body(Call& call, Json& body) {
  if (auto problem = parse_body(call.request.body, body)) {
    reply_error(call, 400, "BadRequest", *problem);
    return false;
  }
  return true;
}

// Expects the session id as the route's first path parameter. An empty result means the 404 has
// been written.
std::optional<Json> find_session(Call& call) {
  auto session = call.app.store.session(call.arg(1));
  if (!session) {
    reply_error(call, 404, "NotFound", fmt::format("there is no session {}", call.arg(1)));
  }
  return session;
}

std::string route_document() {
  Json paths = Json::object();
  for (auto table : all_tables()) {
    for (const auto& route : table) {
      std::string method(route.method);
      std::transform(method.begin(), method.end(), method.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      // Indexing creates the path's entry on first use, so GET and POST on one path end up side by
      // side under it.
      paths[std::string(route.path)][method] = Json::object();
    }
  }
  Json document = Json::object();
  document["openapi"] = "3.1.0";
  document["info"] = {{"title", "quelvarine"}, {"version", std::string(kEngineVersion)}};
  document["paths"] = std::move(paths);
  return dump(document);
}

// --- the server ------------------------------------------------------------------------------

namespace {

// The routes, served one framed request at a time on the streams the connections hand over;
// httplib's own listening loop is not used.
class RoutedServer : public httplib::Server {
 public:
  // Handles a single request through httplib's protected process_request, which is reachable only
  // from a derived class; closed reports whether the connection is to end.
  bool serve(httplib::Stream& stream, bool& closed) {
    return process_request(stream, false, closed, {});
  }
  // A chunked answer (the event stream) goes on while this holds a socket.
  void set_serving(int socket) { svr_sock_ = socket; }
};

// Has to name the same path as kGlobalRoutes, or Connections no longer recognises the event
// stream.
bool is_event_stream(std::string_view method, std::string_view path) {
  return method == "GET" && path == "/global/event";
}

}  // namespace

struct HttpServer::Impl {
  explicit Impl(App& app)
      : app(app),
        connections(
            ConnectionLimits{app.request_time},
            [this](httplib::Stream& stream, bool& closed) { return server.serve(stream, closed); },
            is_event_stream) {}
  App& app;
  RoutedServer server;
  // Declared after server and so destroyed before it, as its callback uses server.
  Connections connections;
};

HttpServer::HttpServer(App& app) : impl_(std::make_unique<Impl>(app)) {
  app.test_control.set_connection_refuser(
      [impl = impl_.get()](bool cut_streams) { impl->connections.refuse_all(cut_streams); });
  httplib::Server& server = impl_->server;
  server.set_keep_alive_max_count(1000);
  for (auto table : all_tables()) {
    for (const auto& route : table) {
      std::string pattern = route_pattern(route.path);
      // Refers to the table entry itself, so the tables must live as long as the server.
      auto handler = [&app, &route](const httplib::Request& request, httplib::Response& response) {
        dispatch(app, route, request, response);
      };
      // httplib has a separate call for each method; a route with a method beyond these five needs
      // its own branch.
      if (route.method == "GET") {
        server.Get(pattern, handler);
      } else if (route.method == "POST") {
        server.Post(pattern, handler);
      } else if (route.method == "PATCH") {
        server.Patch(pattern, handler);
      } else if (route.method == "DELETE") {
        server.Delete(pattern, handler);
      } else if (route.method == "PUT") {
        server.Put(pattern, handler);
      }
    }
  }
  server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
    // httplib also comes here for errors the handlers wrote themselves. Those have a body and are
    // kept; an unmatched path has none and gets the 404 text.
    if (response.body.empty()) {
      Json body = Json::object();
      body["name"] = response.status == 404 ? "NotFound" : "Error";
      body["data"] = {
          {"message", response.status == 404
                          ? fmt::format("there is no route {} {}", request.method, request.path)
                          : fmt::format("HTTP {}", response.status)}};
      response.set_content(dump(body), "application/json");
    }
  });
  // Catches what dispatch lets through, such as a thrown value not derived from std::exception.
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content(R"({"name":"UnknownError","data":{"message":"the engine failed"}})",
                             "application/json");
      });
}

// The refuser holds a raw pointer to Impl, so it is cleared before impl_ is freed.
HttpServer::~HttpServer() { impl_->app.test_control.set_connection_refuser(nullptr); }

std::expected<int, std::string> HttpServer::bind() {
  const ServeOptions& options = impl_->app.options;
  auto port = impl_->connections.bind(options.hostname, options.port);
  // Without a valid socket httplib takes itself for shut down and ends chunked answers at once.
  if (port) { impl_->server.set_serving(impl_->connections.listening_socket()); }
  return port;
}

bool HttpServer::listen() { return impl_->connections.run(); }

bool HttpServer::running() const { return impl_->connections.running(); }

void HttpServer::stop() {
  // Withdrawn first, so chunked answers end at their next turn while the connections are being
  // stopped.
  impl_->server.set_serving(-1);
  impl_->connections.stop();
}

}  // namespace standin
