#pragma once
// Start-up: what runs once, on the UI thread, before the first frame: the message channel, the
// settings, the working folder, the main window with the root view, the message loop, the quit
// hook and the engine-starter thread. Nothing here waits for the engine.
#include "app/src/messages/app_message.h"
#include "app/src/settings/settings_file.h"
#include "ui/src/app.h"

#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct Root;

inline constexpr ui::Size kWindowSize{ui::px(1280), ui::px(820)};
inline constexpr ui::Size kWindowMinSize{ui::px(900), ui::px(600)};
inline constexpr std::string_view kWindowTitle = "quelvarine";

struct StartUpOptions {
  // Off in tests that hand the root an engine of their own through ServerReady.
  bool start_engine = true;
  // Off in tests, so that no settings file of the person's own is read.
  bool read_settings = true;
  // The schedules file, when the caller chose one; else the data folder's, read and saved only
  // with the settings.
  std::optional<std::filesystem::path> schedules_file;
  // The working folder, when the caller chose it; else it is chosen from the process's folders.
  std::optional<std::filesystem::path> working_folder;
  // Off in tests, so that no helper process keeps the test machine awake.
  bool keep_awake = true;
  // Whether the intro may play at start-up (as `decide_intro` says): only the application itself
  // asks for it, so that test and benchmark windows open on their contents.
  bool intro = false;
  // Pages from the page process (headless Chromium); off in tests, which show pages as text or
  // bring a page layer of their own.
  bool page_process = false;
  // Whether the desktop can show notifications is asked once the window is up: only the
  // application itself asks, so that no test's start reads the desktop's session bus.
  bool check_notifications = false;
  // The settings as `read_start_settings` read them, when the caller read them first; else they
  // are read at the start.
  std::optional<SettingsRead> settings;
};

// The running window and the loop that feeds it; dropping it ends the loop.
struct Running {
  ui::WindowHandle window;
  AppMessageSender sender;
  ui::Task loop;
};

// Gives the views the icons compiled into the program (once per process; start-up calls it).
void install_embedded_icons();

Running finish_launching(ui::App& app, const StartUpOptions& options = {});

// The settings start-up works with: as saved when `options` reads them, else their defaults.
SettingsRead read_start_settings(const StartUpOptions& options);
// Whether the intro plays at this start with these settings (`decide_intro` on them and the
// environment).
bool intro_plays(const StartUpOptions& options, const SettingsFile& settings);

// The folder the application works from: the current folder unless it is the application's own
// folder or a root, else the home folder; none when neither can be had.
std::optional<std::filesystem::path> start_working_folder();

// The person's name as the sidebar shows it: USER, or USERNAME when USER is missing or no valid
// UTF-8, its first character upper-cased; "You" when that gives no name.
std::string user_label_from(const char* user, const char* username);

}  // namespace app
