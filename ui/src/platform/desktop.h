#pragma once
// The desktop around the window: its light or dark setting, file and folder dialogs (through
// zenity when it is installed), and opening URLs (through xdg-open). Dialogs block the thread
// that runs them, so the window runs them on a thread of their own.

#include <atomic>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/src/platform.h"

namespace ui {

// The desktop's preference where it can be read (GTK_THEME, the GTK settings files), else light.
Appearance desktop_appearance();

struct FileDialogOptions {
  std::string title;
  bool directories = false;  // pick folders instead of files
  bool multiple = false;
  bool save = false;
  std::optional<std::filesystem::path> start;
  // Name and space-separated patterns, e.g. {"Images", "*.png *.jpg"}.
  std::vector<std::pair<std::string, std::string>> filters;
};

enum class DesktopError { CannotShow, CannotOpen, NotAUrl };
std::string to_string(DesktopError error);

// The chosen paths, empty when the person cancelled, or CannotShow when there is no dialog
// program or it failed.
using DialogResult = std::expected<std::vector<std::filesystem::path>, DesktopError>;

// The dialog's process while it runs, so another thread can end it: the id is cleared under the
// mutex when the process is reaped, so a holder of the mutex never signals a reused id.
struct DialogChild {
  std::mutex mutex;
  int pid = 0;             // guarded by mutex
  bool cancelled = false;  // guarded by mutex: a dialog started afterwards is ended at once
};

DialogResult run_file_dialog(const FileDialogOptions& options, DialogChild* child = nullptr);

// Runs the dialog on its own thread and calls `done` there. Dropping the handle closes a
// dialog still open (`done` then hears CannotShow) and joins the thread.
class DialogRun {
 public:
  DialogRun(FileDialogOptions options, std::function<void(DialogResult)> done);
  ~DialogRun();
  DialogRun(const DialogRun&) = delete;
  DialogRun& operator=(const DialogRun&) = delete;
  bool finished() const { return finished_->load(); }

 private:
  std::shared_ptr<DialogChild> child_;
  std::shared_ptr<std::atomic<bool>> finished_;
  std::thread thread_;
};

// Hands the URL to the desktop's opener as one argument and waits until the opener has handed
// it on: why it could not be opened, if it could not. Blocks the thread that calls it.
std::expected<void, std::string> open_url_and_wait(const std::string& url);

// An error message box through zenity, waiting until the person closes it; CannotShow when there
// is no zenity or it could not show the box.
std::expected<void, DesktopError> show_error_dialog(const std::string& caption,
                                                    const std::string& text);

// An executable of that name on PATH, if any.
std::optional<std::filesystem::path> find_program(const std::string& name);

}  // namespace ui
