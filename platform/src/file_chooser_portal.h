#pragma once
// The desktop's own file chooser, through the desktop portal on the session bus
// (org.freedesktop.portal.FileChooser): the request is made at once, and the person's answer comes
// later as the Response signal of the request's own object.
#include "platform/src/cancellation.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct FileChoice {
  std::string title;         // the dialog's title, and the text of its button
  bool directories = false;  // folders instead of files
  bool multiple = false;
  bool save = false;
  std::optional<std::filesystem::path> start;
  // Name and space-separated patterns, e.g. {"Images", "*.png *.jpg"}.
  std::vector<std::pair<std::string, std::string>> filters;
};

enum class PortalFailure {
  Absent,     // no portal on the bus, or one that cannot choose what was asked
  Failed,     // the portal was there but gave no answer
  Cancelled,  // the wait was cancelled; the portal was asked to close its dialog
};

struct PortalError {
  PortalFailure failure;
  std::string why;
};

// The chosen paths (local files only), empty when the person cancelled or closed the dialog.
using PortalAnswer = std::expected<std::vector<std::filesystem::path>, PortalError>;

// Waits for the person's answer until `cancel` ends the wait.
PortalAnswer choose_through_portal(const FileChoice& choice, Cancellation& cancel);

}  // namespace platform
