#pragma once
// What the application knows about updates: the state of the check, download and install.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

enum class UpdateState : std::uint8_t {
  Idle,
  Checking,
  UpToDate,
  Available,
  Downloading,
  Ready,
  Installing,
  Error
};

// What the application knows about updates now; the banner and the updates overlay show it.
struct UpdateStatus {
  UpdateState status = UpdateState::Idle;
  std::optional<std::string> version;  // the newest version the feed named
  std::string current;                 // the running version
  std::optional<std::string> notes;
  std::optional<std::string> url;  // the page for a download by hand
  std::optional<std::string> error;
  std::optional<std::uint8_t> progress;  // per cent, while downloading
  bool installable = false;
  std::optional<std::string> manual;  // why this release must be installed by hand
  bool dismissed = false;
};

}  // namespace app
