#pragma once
// Start-up steps of their own: the saved project folders pruned to those still worth opening,
// the temporary files of saves that never ended removed, the line that says what the automation
// variable does here, and the window's failure told to the person.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class App;
}

namespace app {

// The saved folders, in their order, that exist as folders (links followed), are no root, and
// lie neither inside the application's folder nor inside the system folder (each when known).
// The settings file itself keeps them all.
std::vector<std::string> prune_saved_projects(
    const std::vector<std::string>& projects,
    const std::optional<std::filesystem::path>& application,
    const std::optional<std::filesystem::path>& system_root);

// The temporary files that saves of the application's own files (the settings, the schedules,
// the remote device id and the copies of them kept aside) left in its folder in processes that
// are gone, removed: a kill between a save's write and its rename leaves one behind.
void remove_own_left_temporaries();

// What `KVO_DESKTOP_AUTOMATION` yields on standard error: no listener is started for it.
std::optional<std::string> automation_hook_line(const char* value);

inline constexpr std::string_view kWindowErrorText = "Quelvarine could not open its window.";

// "Quelvarine could not open its window.\n\n{error}"
std::string window_error_text(const std::string& error);
// Says so on standard error and in an error box captioned "Quelvarine", stops the engine and
// ends the process with exit code 1.
[[noreturn]] void show_window_error(ui::App& app, const std::string& error);

}  // namespace app
