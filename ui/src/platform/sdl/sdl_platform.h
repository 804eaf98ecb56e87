#pragma once
// The desktop backend: the application's windows are SDL windows painted through the scene and
// cairo, text is measured by the text system, and the loop below drives the application.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ui/src/platform.h"
#include "ui/src/platform/sdl/sdl_x11_clipboard.h"

namespace ui {

class App;
class DialogRuns;

namespace sdl {

class SdlPlatform final : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;

  std::unique_ptr<PlatformWindow> open_window(const ui::WindowOptions& options) override;
  std::unique_ptr<TextMeasurer> make_text_measurer() override;
  Appearance appearance() const override;

  // Text only: SDL2 carries no pictures on the clipboard.
  void write_clipboard(ClipboardItem item) override;
  // Waits on the UI thread for the clipboard's owner: a paste reads with read_clipboard_later.
  std::optional<ClipboardItem> read_clipboard() override;
  // On X11 the clipboard is read on a thread of its own, under the limits below, and answered on
  // the UI thread: the owner is another program, and the window draws and answers meanwhile.
  void read_clipboard_later(std::function<void(std::optional<ClipboardItem>)> answer) override;
  // How long a paste waits for the clipboard's owner.
  void set_clipboard_limits(const ClipboardLimits& limits) { clipboard_limits_ = limits; }
  void open_url(const std::string& url, std::function<void(OpenUrlAnswer)> answer) override;
  void prompt_for_paths(const PathPromptOptions& options,
                        std::function<void(PathPromptAnswer)> answer) override;
  void show_error_box(const std::string& caption, const std::string& text) override;

  // Runs answers that threads left for the UI thread.
  void run_pending();

 private:
  // Answers that threads leave for the UI thread; shared with a thread that may outlive the
  // platform (an opener that has not answered yet).
  struct Pending {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;  // guarded by mutex
    void add(std::function<void()> call);
  };
  std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
  std::unique_ptr<DialogRuns> dialogs_;
  // Called off and joined when the platform goes, after the dialogs.
  std::unique_ptr<ClipboardReads> clipboard_reads_ = std::make_unique<ClipboardReads>();
  ClipboardLimits clipboard_limits_;
};

// Runs the application until it quits or its last window closes. The application must have
// been made with an SdlPlatform.
void run(App& app);

}  // namespace sdl
}  // namespace ui
