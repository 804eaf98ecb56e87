#include "ui/src/platform/desktop.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/src/process.h"

namespace ui {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

std::optional<Appearance> appearance_from_settings(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::optional<Appearance> found;
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(" \t"));
      s.erase(s.find_last_not_of(" \t\r") + 1);
      return s;
    };
    std::string key = trim(line.substr(0, eq)), value = lower(trim(line.substr(eq + 1)));
    if (key == "gtk-application-prefer-dark-theme") {
      if (value == "1" || value == "true") return Appearance::Dark;
      found = Appearance::Light;
    } else if (key == "gtk-theme-name" && value.find("dark") != std::string::npos) {
      found = Appearance::Dark;
    }
  }
  return found;
}

// Runs the program with these arguments (no shell), its outputs the window's own, and waits for
// it to end; none when it could not start or its end could not be seen.
std::optional<platform::ExitStatus> run_and_wait(const std::filesystem::path& program,
                                                 std::vector<std::string> args) {
  auto child = platform::spawn_process(platform::ChildCommand{.program = program,
                                                              .args = std::move(args),
                                                              .out = platform::Stdio::Inherit,
                                                              .err = platform::Stdio::Inherit});
  if (!child) return std::nullopt;
  auto status = child->wait();
  if (!status) return std::nullopt;
  return *status;
}

}  // namespace

std::string to_string(DesktopError error) {
  switch (error) {
    case DesktopError::CannotShow: return "cannot show";
  }
  return "cannot show";
}

Appearance desktop_appearance() {
  if (const char* theme = std::getenv("GTK_THEME"); theme != nullptr) {
    return lower(theme).find("dark") != std::string::npos ? Appearance::Dark : Appearance::Light;
  }
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != 0) {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr) {
    config = std::filesystem::path(home) / ".config";
  } else {
    return Appearance::Light;
  }
  for (const char* dir : {"gtk-4.0", "gtk-3.0"}) {
    if (auto found = appearance_from_settings(config / dir / "settings.ini")) return *found;
  }
  return Appearance::Light;
}

std::optional<std::filesystem::path> find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate))
      return candidate;
  }
  return std::nullopt;
}

std::expected<void, std::string> open_url_and_wait(const std::string& url) {
  // A scheme first, so the opener never reads the text as one of its options or as a path.
  auto colon = url.find(':');
  bool scheme =
      colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0]));
  for (size_t i = 0; scheme && i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    scheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
  }
  if (!scheme) return std::unexpected("it is not a URL");
  auto opener = find_program("xdg-open");
  const auto status = opener ? run_and_wait(*opener, {url}) : std::nullopt;
  if (!status) return std::unexpected("the desktop's opener (xdg-open) is not installed");
  if (!status->code) return std::unexpected("the desktop's opener stopped");
  // The opener's own exit codes.
  switch (*status->code) {
    case 0: return {};
    case 2: return std::unexpected("it does not exist");
    case 3: return std::unexpected("no application on this desktop opens it");
    case 4: return std::unexpected("the application for it could not open it");
    default:
      return std::unexpected("the desktop's opener ended with status " +
                             std::to_string(*status->code));
  }
}

std::expected<void, DesktopError> show_error_dialog(const std::string& caption,
                                                    const std::string& text) {
  auto zenity = find_program("zenity");
  if (!zenity) return std::unexpected(DesktopError::CannotShow);
  // The text is shown as it stands: markup in an error message is not the desktop's to read.
  const auto status =
      run_and_wait(*zenity, {"--error", "--no-markup", "--title=" + caption, "--text=" + text});
  // zenity answers 0 or 1 once the person has closed the box; anything else means it was not seen.
  if (!status || !status->code || *status->code > 1)
    return std::unexpected(DesktopError::CannotShow);
  return {};
}

}  // namespace ui
