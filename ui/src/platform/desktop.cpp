#include "ui/src/platform/desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/src/process.h"
#include "platform/src/utf8.h"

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

// The opener's last words are kept, as much as one line of a notice can show.
constexpr std::size_t kOpenerWordsKept = 4096;
constexpr std::size_t kReasonLength = 200;

// How a program ended, and the last kOpenerWordsKept bytes it wrote on its standard error.
struct Finished {
  platform::ExitStatus status;
  std::string err;
};

// What the program writes goes on to the window's own standard error, as it went when the
// program had that for its own; the last of it is kept.
void pass_on(std::string& kept, const char* bytes, std::size_t count) {
  (void)!::write(STDERR_FILENO, bytes, count);
  kept.append(bytes, count);
  if (kept.size() > kOpenerWordsKept) kept.erase(0, kept.size() - kOpenerWordsKept);
}

// An application the program started keeps its standard error, and may write there for as long
// as it runs: what it writes goes on to the window's, until it closes it, and no read waits on it.
void pass_on_until_closed(platform::UniqueFd err) {
  std::thread([err = std::move(err)] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(err.get(), buffer, sizeof buffer)) != 0;) {
      if (n > 0) (void)!::write(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
      if (n < 0 && errno != EINTR) break;
    }
  }).detach();
}

// Runs the program and reads its standard error until it has ended, then what it left there.
std::optional<Finished> run_and_read_errors(const std::filesystem::path& program,
                                            std::vector<std::string> args) {
  auto child = platform::spawn_process(platform::ChildCommand{.program = program,
                                                              .args = std::move(args),
                                                              .out = platform::Stdio::Inherit,
                                                              .err = platform::Stdio::Pipe});
  if (!child) return std::nullopt;
  platform::UniqueFd err = child->take_stderr();
  const platform::UniqueFd ended(static_cast<int>(::syscall(SYS_pidfd_open, child->pid(), 0)));
  Finished out;
  char buffer[1024];
  bool open = err.valid();
  while (open) {
    pollfd fds[2] = {{err.get(), POLLIN, 0}, {ended.get(), POLLIN, 0}};
    // Without a descriptor for its end, the program is looked at between reads.
    const int ready = ::poll(fds, ended.valid() ? 2 : 1, ended.valid() ? -1 : 100);
    if (ready < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) {
      const ssize_t n = ::read(err.get(), buffer, sizeof buffer);
      if (n > 0) pass_on(out.err, buffer, static_cast<std::size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR)) open = false;
    }
    if (open && (ended.valid() ? fds[1].revents != 0 : !child->running() || child->try_wait()))
      break;
  }
  // What the program wrote before it ended is in the pipe by now.
  const int flags = open ? ::fcntl(err.get(), F_GETFL) : -1;
  if (flags >= 0 && ::fcntl(err.get(), F_SETFL, flags | O_NONBLOCK) == 0) {
    ssize_t n = 0;
    for (std::size_t taken = 0;
         taken < kOpenerWordsKept && (n = ::read(err.get(), buffer, sizeof buffer)) > 0;
         taken += static_cast<std::size_t>(n))
      pass_on(out.err, buffer, static_cast<std::size_t>(n));
    if (n != 0 && ::fcntl(err.get(), F_SETFL, flags) == 0) pass_on_until_closed(std::move(err));
  }
  auto status = child->wait();
  if (!status) return std::nullopt;
  out.status = *status;
  return out;
}

// The opener's reason, as one line of a notice: its last line that says something, without the
// shell's "program: line:" before it, with no control characters, at most kReasonLength long.
std::string opener_reason(std::string_view err) {
  std::string_view line;
  while (!err.empty() && line.empty()) {
    const std::size_t end = err.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos) break;
    err = err.substr(0, end + 1);
    const std::size_t start = err.find_last_of('\n');
    line = err.substr(start == std::string_view::npos ? 0 : start + 1);
    err = err.substr(0, start == std::string_view::npos ? 0 : start);
    line = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
  }
  if (const std::size_t first = line.find(": "); first != std::string_view::npos) {
    const std::size_t digits = first + 2;
    std::size_t after = digits;
    while (after < line.size() && std::isdigit(static_cast<unsigned char>(line[after]))) ++after;
    if (after > digits && line.substr(after).starts_with(": ")) line.remove_prefix(after + 2);
  }
  std::string out;
  const std::string text = platform::utf8_lossy(line);
  std::size_t pos = 0, shown = 0;
  while (pos < text.size() && shown < kReasonLength) {
    const std::size_t start = pos;
    const char32_t c = platform::next_code_point(text, pos);
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) {
      out += ' ';
    } else {
      out.append(text, start, pos - start);
    }
    ++shown;
  }
  if (pos < text.size()) out += "…";
  return out;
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
  const auto finished = opener ? run_and_read_errors(*opener, {url}) : std::nullopt;
  if (!finished) return std::unexpected("the desktop's opener (xdg-open) is not installed");
  const platform::ExitStatus& status = finished->status;
  if (!status.code) return std::unexpected("the desktop's opener stopped");
  // Where the application failed, the opener's own last words say why.
  auto with_reason = [&](std::string what) {
    const std::string reason = opener_reason(finished->err);
    return std::unexpected(reason.empty() ? what : what + " (" + reason + ")");
  };
  // The opener's own exit codes.
  switch (*status.code) {
    case 0: return {};
    case 2: return std::unexpected("it does not exist");
    case 3: return std::unexpected("no application on this desktop opens it");
    case 4: return with_reason("the application for it could not open it");
    default:
      return with_reason("the desktop's opener ended with status " + std::to_string(*status.code));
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
