/*
 * Turns an update status into the words and the button that the views show. The functions keep no
 * state and change nothing, so the banner and the overlay agree as long as they pass the same
 * status and release flag.
 */
#include "app/src/views/update/update_texts.h"

namespace app {

namespace {

std::string version_of(const UpdateStatus& s) { return s.version.value_or("?"); }

}  // namespace

bool update_banner_shown(const UpdateStatus& s, bool has_release) {
  switch (s.status) {
    case UpdateState::Available:
    // A failed check with no release kept shows no banner.
    case UpdateState::Error: return has_release && !s.dismissed;
    case UpdateState::Ready: return !s.dismissed;
    case UpdateState::Downloading:
    // Work under way is shown even if the banner was dismissed.
    case UpdateState::Installing: return true;
    default: return false;
  }
}

std::string update_banner_title(const UpdateStatus& s) {
  switch (s.status) {
    case UpdateState::Available: return "Version " + version_of(s) + " is available";
    case UpdateState::Downloading:
      return "Downloading version " + version_of(s) + "\u2026 " +
             std::to_string(s.progress.value_or(0)) + "%";
    case UpdateState::Ready: return "Version " + version_of(s) + " is ready";
    case UpdateState::Installing: return "Installing version " + version_of(s) + "\u2026";
    case UpdateState::Error: return "Couldn't update to version " + version_of(s);
    default: return "";
  }
}

std::optional<std::string> update_banner_detail(const UpdateStatus& s) {
  switch (s.status) {
    case UpdateState::Available: return s.notes;
    case UpdateState::Ready:
      return "Restart to finish updating. The response that is running will stop.";
    case UpdateState::Installing: return "Quelvarine restarts in a moment.";
    case UpdateState::Error: return s.error;
    default: return std::nullopt;
  }
}

// The order matters: Ready wins without a kept release, then installing wins over the page. An
// Error with a release gives "Try again" if installable, "Download" if there is only a url, and no
// button if there is neither.
std::optional<UpdateAction> update_main_action(const UpdateStatus& s, bool has_release) {
  if (s.status == UpdateState::Ready) return UpdateAction{"update-restart", "Restart now"};
  if ((s.status != UpdateState::Available && s.status != UpdateState::Error) || !has_release)
    return std::nullopt;
  if (s.installable)
    return UpdateAction{"update-install",
                        s.status == UpdateState::Available ? "Update" : "Try again"};
  if (s.url) return UpdateAction{"update-download", "Download"};
  return std::nullopt;
}

}  // namespace app
