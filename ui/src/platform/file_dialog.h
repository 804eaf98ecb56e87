#pragma once
// File and folder dialogs, the desktop's own first: the portal's file chooser on the session bus
// where the desktop has one, else a dialog program (zenity, then kdialog), else none ("cannot
// show", which the application answers with a field of its own). A dialog blocks the thread that
// waits for it, so a backend runs each on a thread of its own.

#include <atomic>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/src/cancellation.h"
#include "platform/src/file_chooser_portal.h"
#include "ui/src/platform.h"
#include "ui/src/platform/desktop.h"

namespace ui {

using FileDialogOptions = platform::FileChoice;

// The chosen paths, empty when the person cancelled; CannotShow when no dialog could be shown,
// or the wait was cancelled.
using DialogResult = std::expected<std::vector<std::filesystem::path>, DesktopError>;

// Blocks until the person has answered, or `cancel` closes the dialog.
DialogResult run_file_dialog(const FileDialogOptions& options,
                             platform::Cancellation* cancel = nullptr);

// Runs the dialog on its own thread and calls `done` there. Dropping the handle closes a dialog
// still open (`done` then hears CannotShow) and joins the thread.
class DialogRun {
 public:
  DialogRun(FileDialogOptions options, std::function<void(DialogResult)> done);
  ~DialogRun();
  DialogRun(const DialogRun&) = delete;
  DialogRun& operator=(const DialogRun&) = delete;
  bool finished() const { return finished_->load(); }

 private:
  std::shared_ptr<platform::Cancellation> cancel_;
  std::shared_ptr<std::atomic<bool>> finished_;
  std::thread thread_;
};

// The dialogs a backend has open. Dropping it closes those still open and joins their threads.
class DialogRuns {
 public:
  // Runs the dialog `prompt` asks for; `answer` hears the answer on the dialog's thread.
  void start(const PathPromptOptions& prompt, std::function<void(PathPromptAnswer)> answer);

 private:
  std::vector<std::unique_ptr<DialogRun>> runs_;
};

}  // namespace ui
