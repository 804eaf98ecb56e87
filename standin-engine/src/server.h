#pragma once
// The HTTP side of the stand-in: every route table served on one loopback address.
#include <expected>
#include <memory>
#include <string>

namespace standin {

struct App;

class HttpServer {
 public:
  explicit HttpServer(App& app);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the host and port of the app's options; returns the port bound (the real one for 0).
  std::expected<int, std::string> bind();
  // Serves until `stop`; false when serving failed.
  bool listen();
  // Whether `listen` has started serving; a stop before that is lost.
  bool running() const;
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The route document: {"openapi", "info", "paths": {template: {method: {}}}}.
std::string route_document();

}  // namespace standin
