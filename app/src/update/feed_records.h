#pragma once
// The records of the signed release feed as it travels: the envelope with its signatures, and the
// release they sign with its packages. Read strictly: a key twice, a required key missing or a
// value of another JSON type makes the whole text unreadable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quelvarine/src/gen/api/record.h"

namespace app {

struct FeedSignature {
  std::string keyid;
  std::string sig;
};
QV_DECLARE_RECORD(FeedSignature);

struct FeedEnvelope {
  std::string signed_text;  // the release's JSON text; the signatures cover its bytes
  std::vector<FeedSignature> signatures;
};
QV_DECLARE_RECORD(FeedEnvelope);

struct SignedPackage {
  std::string os;
  std::string arch;
  std::string kind;  // checked against the package kinds once the signature holds
  std::string name;
  std::string url;
  std::string sha256;
  std::uint64_t size = 0;
};
QV_DECLARE_RECORD(SignedPackage);

struct SignedRelease {
  std::string product;
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> page;
  std::vector<SignedPackage> files;
};
QV_DECLARE_RECORD(SignedRelease);

}  // namespace app
