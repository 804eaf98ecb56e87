/*
 * Prunes saved project folders, clears leftover temporary files, words the automation notice and
 * ends the process when the window cannot open. The functions share no state and can be called
 * independently. Pruning and the two text builders only return values, while the clean-up touches
 * the disk and the window failure never returns.
 */
#include "app/src/core/start_up_steps.h"

#include "app/src/engine/engine_slot.h"
#include "app/src/files/whole_file.h"
#include "app/src/model/paths.h"
#include "app/src/schedule/schedules_file.h"
#include "app/src/settings/settings_file.h"
#include "app/src/work/remote_requests.h"
#include "platform/src/utf8.h"
#include "ui/src/app.h"
#include "ui/src/fonts.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

bool worth_opening(const std::filesystem::path& folder,
                   const std::optional<std::filesystem::path>& application,
                   const std::optional<std::filesystem::path>& system_root) {
  // With an error code, a folder that cannot be queried counts as no directory instead of throwing
  // during start-up.
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
  if (!folder.has_relative_path()) return false;  // a root has no parent folder
  const std::string text = folder.string();
  // An unknown or empty outside path rules nothing out.
  for (const auto& outside : {application, system_root})
    if (outside && !outside->empty() && path_within(text, outside->string())) return false;
  return true;
}

}  // namespace

std::vector<std::string> prune_saved_projects(
    const std::vector<std::string>& projects,
    const std::optional<std::filesystem::path>& application,
    const std::optional<std::filesystem::path>& system_root) {
  std::vector<std::string> kept;
  for (const std::string& project : projects)
    if (worth_opening(project, application, system_root)) kept.push_back(project);
  return kept;
}

void remove_own_left_temporaries() {
  for (const auto& file : {settings_file_path(), schedules_file_path(), remote_device_id_path()}) {
    if (!file) continue;
    remove_left_temporaries(*file);
    remove_left_temporaries(kept_aside_path(*file));
  }
}

std::optional<std::string> automation_hook_line(const char* value) {
  // An unset variable, or a value that is not valid UTF-8, yields no line.
  if (value == nullptr || !platform::is_valid_utf8(value)) return std::nullopt;
  return fmt::format(
      "automation: not listening on {}: the hook is a Unix socket, which this platform lacks",
      value);
}

std::string window_error_text(const std::string& error) {
  return fmt::format("{}\n\n{}", kWindowErrorText, error);
}

void show_window_error(ui::App& app, const std::string& error) {
  // The text system's preparing thread is done before the box's program is started (SDL's own
  // box forks a copy of this process) and before the process ends.
  ui::wait_for_prepared_text();
  const std::string text = window_error_text(error);
  std::fputs((text + "\n").c_str(), stderr);
  app.platform().show_error_box("Quelvarine", text);
  // The engine is stopped explicitly, before std::exit, which does not unwind the stack:
  // destructors of objects held by callers never run.
  stop_engine();
  std::exit(1);
}

}  // namespace app
