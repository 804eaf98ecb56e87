#include "quelvarine/tests/support/standin.h"

#include "json/src/reader.h"
#include "json/src/writer.h"

#include <curl/curl.h>

#include <memory>

namespace qvtest {

std::filesystem::path standin_binary() {
  return std::filesystem::path(QV_BUILD_DIR) / "bin" / "quelvarine";
}

std::expected<quelvarine::EngineServer, quelvarine::ServerStartError> start_standin(
    const std::filesystem::path& home, std::uint16_t port) {
  quelvarine::ServerOptions options;
  options.bin = standin_binary();
  options.port = port;
  options.timeout = std::chrono::seconds(20);
  options.env.emplace_back("QUELVARINE_HOME", home.string());
  return quelvarine::start_server(options);
}

std::expected<quelvarine::EngineServer, quelvarine::ServerStartError> start_standin_with_token(
    const std::filesystem::path& home, std::uint16_t port, const std::string& token) {
  quelvarine::ServerOptions options;
  options.bin = std::filesystem::path(QV_SOURCE_DIR) / "quelvarine" / "tests" / "data" / "engine" /
                "fixed_token.sh";
  options.port = port;
  options.timeout = std::chrono::seconds(20);
  // The program started here is the script, so the path of the built executable has to travel in
  // QV_ENGINE.
  options.env = {{"QUELVARINE_HOME", home.string()},
                 {"QV_ENGINE", standin_binary().string()},
                 {"QV_FIXED_TOKEN", token}};
  return quelvarine::start_server(options);
}

std::uint16_t port_of(const std::string& url) {
  return static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
}

namespace {

// libcurl may call this several times for one response, so it appends. Returning anything but the
// full byte count would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

HttpReply http(const std::string& method, const std::string& url, const std::string& token,
               const std::string& body) {
  HttpReply reply;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  // libcurl keeps only the pointer to this list, so it is freed after the transfer, not before.
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
  headers = curl_slist_append(headers, "Content-Type: application/json");
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  // Keeps proxy settings in the environment from diverting requests.
  curl_easy_setopt(easy.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, 10000L);
  // The body is not copied by libcurl; the caller's string outlives the blocking transfer below.
  if (!body.empty()) curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &reply.body);
  // The status is read only after a complete transfer, so a timeout midway leaves 0 beside
  // whatever part of the body had arrived.
  if (curl_easy_perform(easy.get()) == CURLE_OK)
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(headers);
  return reply;
}

// Escaping also covers slashes: "/tmp/a b" becomes "%2Ftmp%2Fa%20b". A "?" is appended
// unconditionally, so `url` must not carry a query yet.
std::string with_directory(const std::string& url, const std::string& directory) {
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(nullptr, directory.c_str(), static_cast<int>(directory.size())), &curl_free);
  return url + "?directory=" + escaped.get();
}

// No response, a status other than 200, a body that is not JSON and an id that is not a string all
// give the empty result.
std::string create_session(const std::string& url, const std::string& token,
                           const std::string& directory) {
  auto reply = http("POST", with_directory(url + "/session", directory), token, "{}");
  if (reply.status != 200) return {};
  auto value = json::parse(reply.body);
  if (!value || !value->find("id") || !value->find("id")->is_string()) return {};
  return value->find("id")->as_string();
}

long send_prompt(const std::string& url, const std::string& token, const std::string& directory,
                 const std::string& session, const std::string& text) {
  json::Value part = json::Value::object();
  part.set("type", "text");
  part.set("text", text);
  json::Value body = json::Value::object();
  body.set("parts", json::Array{part});
  return http("POST", with_directory(url + "/session/" + session + "/prompt_async", directory),
              token, json::write(body))
      .status;
}

}  // namespace qvtest
