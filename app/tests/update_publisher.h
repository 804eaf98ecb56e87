#pragma once
// What the update tests share: a publisher with an Ed25519 key of the test's own that signs
// feeds, the feed texts it signs, and a loopback HTTP server.
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "app/src/update/feed.h"
#include "json/src/value.h"
#include "json/src/writer.h"

namespace updatetest {

inline std::string base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                  reinterpret_cast<const unsigned char*>(bytes.data()),
                  static_cast<int>(bytes.size()));
  return out;
}

inline std::string sha256_hex(std::string_view bytes) {
  std::string d(32, '\0');
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
         reinterpret_cast<unsigned char*>(d.data()));
  return app::hex_encode(d);
}

inline std::string json_string(std::string_view text) {
  return json::write(json::Value(std::string(text)));
}

// A publisher of the test's own: its public key as the application holds it, and signatures.
class Publisher {
 public:
  Publisher() {
    EVP_PKEY* raw = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY_keygen_init(ctx.get());
    EVP_PKEY_keygen(ctx.get(), &raw);
    key_.reset(raw);
    std::size_t n = 32;
    public_.resize(n);
    EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(public_.data()), &n);
  }
  std::string key() const { return base64(public_); }
  std::string keyid() const { return sha256_hex(public_); }
  std::string sign(std::string_view data) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get());
    std::string sig(64, '\0');
    std::size_t n = sig.size();
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &n,
                   reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return base64(sig);
  }

 private:
  struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
  };
  std::unique_ptr<EVP_PKEY, KeyFree> key_;
  std::string public_;
};

inline std::string envelope(const std::string& signed_text, const std::string& signatures) {
  return R"({"signed":)" + json_string(signed_text) + R"(,"signatures":[)" + signatures + "]}";
}

inline std::string signature(const std::string& keyid, const std::string& sig) {
  return R"({"keyid":")" + keyid + R"(","sig":")" + sig + R"("})";
}

inline std::string signed_feed(const Publisher& p, const std::string& text) {
  return envelope(text, signature(p.keyid(), p.sign(text)));
}

// A package entry of the signed release.
inline std::string package_entry(std::string_view os, std::string_view arch, std::string_view kind,
                                 std::string_view name, std::string_view url,
                                 std::string_view sha256, std::uint64_t size) {
  return R"({"os":")" + std::string(os) + R"(","arch":")" + std::string(arch) + R"(","kind":")" +
         std::string(kind) + R"(","name":)" + json_string(name) + R"(,"url":")" + std::string(url) +
         R"(","sha256":")" + std::string(sha256) + R"(","size":)" + std::to_string(size) + "}";
}

// A loopback server on a port of its own, listening from construction to destruction.
class Loopback {
 public:
  template <class Setup>
  explicit Loopback(Setup setup) {
    setup(server);
    port_ = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Loopback(const Loopback&) = delete;
  Loopback& operator=(const Loopback&) = delete;
  ~Loopback() { stop(); }
  void stop() {
    if (!thread_.joinable()) return;
    server.stop();
    thread_.join();
  }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

  httplib::Server server;

 private:
  int port_ = 0;
  std::thread thread_;
};

}  // namespace updatetest
