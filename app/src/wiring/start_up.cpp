#include "app/src/wiring/start_up.h"

#include "app/src/browser/browser_tabs.h"
#include "app/src/core/actions.h"
#include "app/src/core/cdp_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/start_up_steps.h"
#include "app/src/devtools/cdp_server.h"
#include "app/src/engine/engine_slot.h"
#include "app/src/model/build_model.h"
#include "app/src/model/event_lookups.h"
#include "app/src/model/keymap.h"
#include "app/src/model/text.h"
#include "app/src/model/working_folder.h"
#include "app/src/schedule/schedules_file.h"
#include "app/src/settings/settings_file.h"
#include "app/src/settings/settings_saver.h"
#include "app/src/settings/theme.h"
#include "app/src/terminal/terminal_end.h"
#include "app/src/views/cards/card_actions.h"
#include "app/src/views/composer/agent_picker.h"
#include "app/src/views/header/window_observers.h"
#include "app/src/views/intro/intro.h"
#include "app/src/views/schedules/schedule_commands.h"
#include "app/src/views/sidebar/delete_confirm.h"
#include "app/src/views/update/update_commands.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "app/src/wiring/app_message_loop.h"
#include "app/src/wiring/wire_application.h"
#include "app/src/work/engine_start.h"
#include "app/src/work/notification_shower.h"
#include "icons/src/embedded_assets.h"
#include "platform/src/folders.h"
#include "platform/src/utf8.h"
#include "ui/src/icons.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

constexpr std::chrono::milliseconds kQuitSaveWait{2000};

std::optional<std::filesystem::path> env_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

// Makes `folder` the process's current folder; a failure is said and start-up goes on.
void work_from(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::current_path(folder, ec);
  if (ec)
    std::fputs(fmt::format("cannot work from {}: {}\n", folder.string(), ec.message()).c_str(),
               stderr);
}

// `KVO_DESKTOP_INTRO`; unset or not valid text counts as unset.
std::optional<std::string_view> intro_variable() {
  const char* value = std::getenv("KVO_DESKTOP_INTRO");
  if (value == nullptr || !platform::is_valid_utf8(value)) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

std::string user_label_from(const char* user, const char* username) {
  auto usable = [](const char* v) { return v != nullptr && platform::is_valid_utf8(v); };
  const char* name = usable(user) ? user : usable(username) ? username : nullptr;
  if (name == nullptr || *name == '\0') return "You";
  return upper_first(name);
}

std::optional<std::filesystem::path> start_working_folder() {
  std::error_code ec;
  std::optional<std::filesystem::path> current = std::filesystem::current_path(ec);
  if (ec) current.reset();
  auto chosen = choose_working_folder(current, env_path("HOME"),
                                      app_folder(platform::current_executable()), std::nullopt);
  if (!chosen) return std::nullopt;
  auto canonical = canonical_folder(*chosen);
  if (!canonical) return std::nullopt;
  return *canonical;
}

SettingsRead read_start_settings(const StartUpOptions& options) {
  if (options.read_settings)
    if (auto path = settings_file_path()) return read_settings_file(*path);
  return SettingsRead{};
}

bool intro_plays(const StartUpOptions& options, const SettingsFile& settings) {
  return options.intro && decide_intro(settings.intro_seen, intro_variable(),
                                       std::getenv("KVO_DESKTOP_AUTOMATION") != nullptr);
}

void install_embedded_icons() {
  ui::IconSet& set = ui::IconSet::shared();
  if (!set.contains(icon_path(Icon::BrandMark))) register_embedded_icons(set);
}

Running finish_launching(ui::App& app, const StartUpOptions& options) {
  wire_application();
  install_embedded_icons();
  default_key_bindings(app);
  auto [sender, receiver] = ui::channel<AppMessage>();
  app.bind_keys(permission_question_key_bindings());
  app.bind_keys(agent_picker_key_bindings());
  if (options.read_settings) remove_own_left_temporaries();
  SettingsRead settings_read = options.settings ? *options.settings : read_start_settings(options);
  SettingsFile& settings = settings_read.file;
  settings.projects = prune_saved_projects(
      settings.projects, app_folder(platform::current_executable()), env_path("SystemRoot"));
  std::optional<std::filesystem::path> folder =
      options.working_folder ? options.working_folder : start_working_folder();
  if (folder && !options.working_folder) work_from(*folder);

  install_text_field_key_bindings(app);
  // Bound after the field's own arrows, so that they move the composer's suggestions while
  // the list is open.
  app.bind_keys(
      {ui::KeyBinding::of<composer_suggestions::SuggestUp>("up", "ComposerSuggestions > TextField"),
       ui::KeyBinding::of<composer_suggestions::SuggestDown>("down",
                                                             "ComposerSuggestions > TextField")});
  app.bind_keys(history_field_key_bindings());
  app.bind_keys(marked_list_field_key_bindings());
  install_session_key_bindings(app);
  ui::WindowOptions window_options;
  window_options.title = std::string(kWindowTitle);
  window_options.size = kWindowSize;
  window_options.min_size = kWindowMinSize;
  const ui::WindowHandle window = app.open_window_with<Root>(
      window_options, [&, tx = sender](ui::Window& window, ui::Context<Root>& cx) {
        apply_theme(cx.app(), settings.settings, appearance_of(window.appearance()));
        Root root(build_model(settings), tx);
        if (folder) root.model.put_project_first(folder->string());
        root.view.user_label = user_label_from(std::getenv("USER"), std::getenv("USERNAME"));
        // The keyboard starts on the root, so that its keys work before the first click.
        root.view.composer.root_focus.focus(window);
        // The person's settings are saved only where they were read from, and never over a file
        // that could not be read nor kept aside.
        if (options.read_settings)
          root.settings =
              spawn_settings_saver(settings_read.savable ? settings_file_path() : std::nullopt);
        if (options.keep_awake) root.keep_awake = std::make_shared<platform::KeepAwakeHelper>();
        root.browser->page_process = options.page_process;
        // Closing the window quits the application: the last settings are written (waiting a
        // little for the saver), the keep-awake helper ends, the engine goes, and so does what
        // the terminals started, hung up first so that their grace runs meanwhile.
        root.view.quit_hook =
            cx.app().on_quit([saver = root.settings, helper = root.keep_awake](ui::App&) {
              hang_up_every_terminal();
              if (saver) saver->wait_written(kQuitSaveWait);
              if (helper) helper->stop();
              stop_engine();
              end_every_terminal();
            });
        // The theme follows the desktop's light or dark appearance; the ticker keeps what changes
        // by itself drawn.
        observe_window_appearance(root, window, cx);
        root.clock = start_wall_clock(cx.app().executor().virtual_clock(), cx.app().now());
        start_schedules(root, options.schedules_file  ? options.schedules_file
                              : options.read_settings ? schedules_file_path()
                                                      : std::nullopt);
        start_ticker(root, cx);
        if (intro_plays(options, settings)) start_intro_at_launch(root, window);
        start_update_checks(root, cx);
        return root;
      });
  ui::Window* opened = app.window(window.id);
  if (auto error = opened->platform_window().open_error()) show_window_error(app, *error);
  // The appearance is read again once the window is up, so that a theme following the system is
  // right from the first frames.
  app.defer([id = window.id](ui::App& a) {
    if (ui::Window* w = a.window(id)) w->refresh_appearance();
  });
  auto root = ui::root_view<Root>(*opened);
  (void)root->update(app, [&](Root& r, ui::Context<Root>& cx) {
    if (settings_read.notice) show_notice(r, *settings_read.notice, cx);
    refresh_state(r);
    cx.notify();
  });
  Running running{window, sender,
                  run_app_message_loop(app, std::move(receiver), root->downgrade(), window)};
  // The DevTools endpoint listens before the engine starts, so the agent's configuration can
  // name it.
  std::optional<BrowserEndpoint> browser_endpoint;
  if (const DevToolsEndpoint* endpoint = start_devtools_endpoint_from_env(sender)) {
    (void)root->update(app,
                       [&](Root& r, ui::Context<Root>&) { r.devtools->outbox = endpoint->outbox; });
    browser_endpoint = BrowserEndpoint{endpoint->address, endpoint->token};
  }
  // The engine is another program: it is started once the first frame is shown, so that its start
  // (the libraries it opens here, the processes it forks) does not share the processor with it.
  if (options.start_engine)
    opened->on_next_frame(
        [sender, browser = std::move(browser_endpoint)](ui::Window&, ui::App&) mutable {
          start_engine_starter(sender, std::move(browser));
        });
  if (options.check_notifications) start_notifications_check(sender);
  if (auto line = automation_hook_line(std::getenv("KVO_DESKTOP_AUTOMATION")))
    std::fputs((*line + "\n").c_str(), stderr);
  opened->platform_window().activate();
  return running;
}

}  // namespace app
