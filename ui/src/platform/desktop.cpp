#include "ui/src/platform/desktop.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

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

struct Spawned {
  pid_t pid = -1;
  int out = -1;
};

// Starts the program with these arguments (no shell), its standard output on a pipe when asked.
std::optional<Spawned> spawn(const std::filesystem::path& program,
                             const std::vector<std::string>& args, bool capture) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int fds[2] = {-1, -1};
  if (capture) {
    if (pipe(fds) != 0) return std::nullopt;
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
  }
  Spawned s;
  int rc = posix_spawn(&s.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (capture) close(fds[1]);
  if (rc != 0) {
    if (capture) close(fds[0]);
    return std::nullopt;
  }
  s.out = fds[0];
  return s;
}

constexpr char kSeparator[] = "\x1f";

}  // namespace

std::string to_string(DesktopError error) {
  switch (error) {
    case DesktopError::CannotShow: return "cannot show";
    case DesktopError::CannotOpen: return "cannot open";
    case DesktopError::NotAUrl: return "not a URL";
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

DialogResult run_file_dialog(const FileDialogOptions& options, DialogChild* owner) {
  auto zenity = find_program("zenity");
  if (!zenity) return std::unexpected(DesktopError::CannotShow);
  std::vector<std::string> args{"zenity", "--file-selection", "--title=" + options.title,
                                std::string("--separator=") + kSeparator};
  if (options.directories) args.push_back("--directory");
  if (options.multiple) args.push_back("--multiple");
  if (options.save) args.push_back("--save");
  if (options.start) args.push_back("--filename=" + options.start->string());
  for (const auto& [name, patterns] : options.filters)
    args.push_back("--file-filter=" + name + " | " + patterns);
  auto child = spawn(*zenity, args, true);
  if (!child) return std::unexpected(DesktopError::CannotShow);
  if (owner != nullptr) {
    std::lock_guard lock(owner->mutex);
    owner->pid = child->pid;
    if (owner->cancelled) kill(child->pid, SIGTERM);
  }
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(child->out, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) out.append(buffer, size_t(n));
  }
  close(child->out);
  int status = 0;
  {
    std::unique_lock<std::mutex> lock;
    if (owner != nullptr) lock = std::unique_lock(owner->mutex);
    while (waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {}
    if (owner != nullptr) owner->pid = 0;
  }
  if (!WIFEXITED(status)) return std::unexpected(DesktopError::CannotShow);
  if (WEXITSTATUS(status) == 1) return std::vector<std::filesystem::path>{};
  if (WEXITSTATUS(status) != 0) return std::unexpected(DesktopError::CannotShow);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  std::vector<std::filesystem::path> paths;
  size_t start = 0;
  while (start <= out.size() && !out.empty()) {
    size_t end = out.find(kSeparator[0], start);
    if (end == std::string::npos) end = out.size();
    if (end > start) paths.emplace_back(out.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

DialogRun::DialogRun(FileDialogOptions options, std::function<void(DialogResult)> done)
    : child_(std::make_shared<DialogChild>()),
      finished_(std::make_shared<std::atomic<bool>>(false)),
      thread_([options = std::move(options), done = std::move(done), child = child_,
               finished = finished_] {
        done(run_file_dialog(options, child.get()));
        finished->store(true);
      }) {}

DialogRun::~DialogRun() {
  {
    std::lock_guard lock(child_->mutex);
    child_->cancelled = true;
    if (child_->pid > 0) kill(child_->pid, SIGTERM);
  }
  if (thread_.joinable()) thread_.join();
}

namespace {

// The opener started on the URL, its arguments apart, the URL after its scheme checked.
std::expected<pid_t, DesktopError> start_opener(const std::string& url) {
  // A scheme first, so the opener never reads the text as one of its options or as a path.
  auto colon = url.find(':');
  bool scheme =
      colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0]));
  for (size_t i = 0; scheme && i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    scheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
  }
  if (!scheme) return std::unexpected(DesktopError::NotAUrl);
  auto opener = find_program("xdg-open");
  if (!opener) return std::unexpected(DesktopError::CannotOpen);
  auto child = spawn(*opener, {"xdg-open", url}, false);
  if (!child) return std::unexpected(DesktopError::CannotOpen);
  return child->pid;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return status;
}

}  // namespace

std::expected<void, std::string> open_url_and_wait(const std::string& url) {
  auto pid = start_opener(url);
  if (!pid) {
    if (pid.error() == DesktopError::NotAUrl) return std::unexpected("it is not a URL");
    return std::unexpected("the desktop's opener (xdg-open) is not installed");
  }
  const int status = wait_for(*pid);
  if (!WIFEXITED(status)) return std::unexpected("the desktop's opener stopped");
  // The opener's own exit codes.
  switch (WEXITSTATUS(status)) {
    case 0: return {};
    case 2: return std::unexpected("it does not exist");
    case 3: return std::unexpected("no application on this desktop opens it");
    case 4: return std::unexpected("the application for it could not open it");
    default:
      return std::unexpected("the desktop's opener ended with status " +
                             std::to_string(WEXITSTATUS(status)));
  }
}

std::expected<void, DesktopError> show_error_dialog(const std::string& caption,
                                                    const std::string& text) {
  auto zenity = find_program("zenity");
  if (!zenity) return std::unexpected(DesktopError::CannotShow);
  // The text is shown as it stands: markup in an error message is not the desktop's to read.
  auto child = spawn(
      *zenity, {"zenity", "--error", "--no-markup", "--title=" + caption, "--text=" + text}, false);
  if (!child) return std::unexpected(DesktopError::CannotShow);
  int status = 0;
  while (waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {}
  // zenity answers 0 or 1 once the person has closed the box; anything else means it was not seen.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
    return std::unexpected(DesktopError::CannotShow);
  return {};
}

}  // namespace ui
