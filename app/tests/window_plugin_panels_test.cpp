// The providers overlay, the plugins and skills panel and the MCP servers overlay in the window
// against the stand-in engine, driven by element id as a person drives them: a key saved (and
// found nowhere after), a refused key shown masked, a plugin switched and removed after its
// confirmation, the skills filtered, an MCP server switched off (and remembered) and a refused
// connect shown; each overlay's field as its one maker makes it; frames of each in light and
// dark.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/collect_settings.h"
#include "app/src/model/state_snapshot.h"
#include "app/src/settings/settings_file.h"
#include "app/src/views/overlays/history_overlay.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/plugins/plugins_panel.h"
#include "app/src/views/plugins/providers_overlay.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/support/standin_window.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using app::Overlay;

class WindowPluginPanels : public apptest::StandinWindow {
 protected:
  // The window with every answer of its start in: the frames hold the model's pill and the
  // rail's figures.
  void open(ui::Appearance appearance = ui::Appearance::Light,
            ui::headless::Rendering rendering = ui::headless::Rendering::Recorded) {
    win_.reset();
    open_window(rendering, appearance);
    ASSERT_TRUE(win_->pump_until([&] { return start_up_answered(); }));
  }
  ui::headless::TestWindow& w() { return win_->window(); }
  app::Root& root() { return win_->root(); }
  const app::AppModel& model() { return win_->model(); }
  bool shown(const std::string& id) {
    win_->draw();
    return w().bounds(id).has_value();
  }
  bool until(const std::function<bool()>& done) { return win_->pump_until(done); }
  bool until_shown(const std::string& id) {
    return until([&] { return shown(id); });
  }
  // The providers overlay shows `id` from the list it asked for as it opened: the rows stand in
  // that list's order, where a list read earlier could have put them elsewhere.
  bool until_listed(const std::string& id) {
    return until([&] { return !model().providers_panel.loading && shown(id); });
  }
  void run(app::RootCommand command) {
    auto entity = ui::root_view<app::Root>(w().window());
    (void)entity->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      app::run_root_command(r, std::move(command), w().window(), cx);
    });
    win_->draw();
  }
  // What the engine answers at `path`, read at `pointer`; null when it is not there.
  json::Value engine_at(const std::string& path, const std::string& pointer) {
    auto value = json::parse(call("GET", path).body);
    const json::Value* at = value ? value->pointer(pointer) : nullptr;
    return at ? *at : json::Value();
  }
  std::string snapshot_text() { return json::write(app::serialize_state_snapshot(model())); }
  void capture(const std::string& frame, const char* suffix) {
    w().move_to(ui::Point{ui::px(5), ui::px(5)});
    win_->draw();
    const std::string path = std::string(QV_TEST_DATA) + "/panels_" + frame + "_" + suffix + ".png";
    auto matched = ui::headless::match_reference(w().capture(), path, 32, 600);
    EXPECT_TRUE(matched.has_value()) << path << ": " << matched.error();
  }
};

TEST_F(WindowPluginPanels, AKeyIsSavedOnceAndKeptNowhereAndARefusedOneShowsItsMask) {
  open();
  run(app::command::OpenProviders{});
  ASSERT_TRUE(until_listed("provider-brightline"));
  EXPECT_TRUE(shown("provider-rekey-ardent"));
  // The search keeps what its name or id holds.
  w().type_text("  BRIGHT ");
  win_->draw();
  EXPECT_TRUE(shown("provider-brightline"));
  EXPECT_FALSE(shown("provider-ardent"));
  w().keystrokes("enter");  // the first provider shown that is not connected
  ASSERT_TRUE(until_shown("provider-key-brightline"));
  w().keystrokes("enter");
  win_->draw();
  EXPECT_EQ(model().providers_panel.error, "Paste an API key first.");

  const std::string key = "sk-secret-4711";
  w().type_text("  " + key + " ");
  ASSERT_TRUE(w().click("provider-save-brightline"));
  ASSERT_TRUE(until([&] { return model().providers_panel.notice == "Brightline connected"; }))
      << model().providers_panel.error.value_or("no error");
  EXPECT_FALSE(shown("provider-key-brightline")) << "the entry closes";
  EXPECT_TRUE(shown("provider-rekey-brightline"));
  EXPECT_EQ(snapshot_text().find(key), std::string::npos);
  EXPECT_EQ(app::settings_text(app::collect_settings_file(model())).find(key), std::string::npos);

  // A key the engine refuses with an answer that repeats it: shown with the key masked.
  // The search still holds its text: the overlay opened afresh shows every provider.
  run(app::command::CloseProviders{});
  run(app::command::OpenProviders{});
  ASSERT_TRUE(until_listed("provider-connect-fieldstone"));
  ASSERT_TRUE(w().click("provider-connect-fieldstone"));
  win_->draw();
  w().type_text("bad-9999");
  w().keystrokes("enter");
  ASSERT_TRUE(until([&] { return model().providers_panel.error.has_value(); }));
  const std::string error = *model().providers_panel.error;
  EXPECT_TRUE(error.starts_with("Could not save the key: ")) << error;
  EXPECT_EQ(error.find("bad-9999"), std::string::npos) << error;
  EXPECT_NE(error.find("••••••••"), std::string::npos) << error;
  EXPECT_TRUE(shown("provider-key-fieldstone")) << "the entry stays for another try";
  EXPECT_EQ(snapshot_text().find("bad-9999"), std::string::npos);

  w().keystrokes("escape");  // the key field's own escape ends the entry
  win_->draw();
  EXPECT_FALSE(shown("provider-key-fieldstone"));
  EXPECT_TRUE(app::overlay_open(root(), Overlay::Providers));
  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(app::overlay_open(root(), Overlay::Providers));
}

TEST_F(WindowPluginPanels, EachOverlaysFieldIsTheOneItsMakerMakes) {
  open();
  auto& overlays = root().view.overlays;
  auto expect_made = [&](const ui::Entity<app::TextField>& field, app::FieldKind kind,
                         std::string id) {
    const app::TextField& f = field.read(w().app());
    const app::FieldInstance& made = app::field_instance(kind);
    EXPECT_EQ(f.element_id, id) << made.id;
    EXPECT_EQ(f.placeholder, made.placeholder) << made.id;
    EXPECT_EQ(f.plain, made.plain) << made.id;
    EXPECT_EQ(f.masked, made.masked) << made.id;
    EXPECT_TRUE(shown(id));
  };
  ASSERT_TRUE(w().click("more-row"));
  win_->draw();
  ASSERT_TRUE(w().click("providers-row"));
  ASSERT_TRUE(until_listed("provider-connect-brightline"));
  const app::ProvidersOverlay& providers = overlays.providers.entity->read(w().app());
  ASSERT_TRUE(providers.search);
  expect_made(providers.search->field, app::FieldKind::ProviderSearch, "providers-search-field");
  ASSERT_TRUE(w().click("provider-connect-brightline"));
  ASSERT_TRUE(until_shown("provider-key-brightline"));
  ASSERT_TRUE(providers.key);
  expect_made(providers.key->field, app::FieldKind::ApiKey, "provider-key-field-brightline");
  w().keystrokes("escape");
  w().keystrokes("escape");
  ASSERT_FALSE(shown("provider-connect-brightline"));

  ASSERT_TRUE(w().click("plugins-row"));
  ASSERT_TRUE(until_shown("plugins-filter-field"));
  const app::PluginsPanel& plugins = overlays.plugins.entity->read(w().app());
  ASSERT_TRUE(plugins.filter);
  expect_made(plugins.filter->field, app::FieldKind::SkillsFilter, "plugins-filter-field");
  w().keystrokes("escape");

  ASSERT_TRUE(w().click("history"));
  ASSERT_TRUE(until_shown("history-search"));
  const app::HistoryOverlay& history = overlays.history.entity->read(w().app());
  ASSERT_TRUE(history.field);
  expect_made(history.field->field, app::FieldKind::HistorySearch, "history-search");
}

TEST_F(WindowPluginPanels, AProviderThatConnectsKeepsItsRowAndSettingsCountIt) {
  open();
  // Settings counts the providers the engine lists, without the overlay ever opened.
  run(app::command::OpenSettings{});
  ASSERT_TRUE(w().click("settings-tab-status"));
  ASSERT_TRUE(until([&] { return model().providers_panel.loaded; }));
  const auto connected = [&] {
    return std::ranges::count_if(model().providers, [](const auto& p) { return p.connected; });
  };
  EXPECT_EQ(connected(), 2);
  run(app::command::CloseSettings{});

  run(app::command::OpenProviders{});
  ASSERT_TRUE(until_listed("provider-connect-brightline"));
  const float top = w().bounds("provider-brightline")->top().f();
  ASSERT_TRUE(w().click("provider-connect-brightline"));
  win_->draw();
  w().type_text("sk-0001");
  w().keystrokes("enter");
  ASSERT_TRUE(until([&] { return model().providers_panel.notice == "Brightline connected"; }));
  ASSERT_TRUE(until_shown("provider-rekey-brightline"));
  EXPECT_EQ(w().bounds("provider-brightline")->top().f(), top) << "no row moved under the pointer";
  EXPECT_EQ(connected(), 3) << "the count the settings show";
  // Opened again, the connected ones come first.
  run(app::command::CloseProviders{});
  run(app::command::OpenProviders{});
  ASSERT_TRUE(
      until([&] { return !model().providers_panel.loading && shown("provider-brightline"); }));
  EXPECT_LT(w().bounds("provider-brightline")->top().f(), top);
}

// The stand-in the window talks to is the engine Settings › Status names, with its source.
TEST_F(WindowPluginPanels, SettingsStatusNamesTheEngineThatRuns) {
  open(ui::Appearance::Light, ui::headless::Rendering::Pixels);
  w().keystrokes("ctrl-,");
  ASSERT_TRUE(until_shown("settings-tab-status"));
  ASSERT_TRUE(w().click("settings-tab-status"));
  ASSERT_TRUE(until([&] { return model().providers_panel.loaded; }));
  const std::optional<app::EngineInfo>& engine = model().server.engine;
  ASSERT_TRUE(engine.has_value());
  EXPECT_EQ(engine->path, std::optional(engine_->bin().string())) << "not \"No engine found\"";
  EXPECT_EQ(engine->source, app::EngineSource::Bundled) << "not \"Installed CLI\"";
  write_frames("settings-status");
}

TEST_F(WindowPluginPanels, APluginIsSwitchedAndRemovedAfterItsConfirmationAndSkillsFiltered) {
  open();
  run(app::command::OpenPlugins{});
  ASSERT_TRUE(until_shown("plugin-notes"));
  ASSERT_TRUE(until_shown("skill-changelog"));
  ASSERT_TRUE(w().click("plugin-toggle-notes"));
  EXPECT_TRUE(model().plugins[1].enabled) << "the switch moves before the engine answers";
  ASSERT_TRUE(
      until([&] { return engine_at("/plugin/installed", "/1/enabled") == json::Value(true); }));

  ASSERT_TRUE(w().click("plugin-trash-review-helper"));
  win_->draw();
  EXPECT_TRUE(shown("plugin-remove-review-helper"));
  ASSERT_TRUE(w().click("plugin-trash-notes"));
  win_->draw();
  EXPECT_FALSE(shown("plugin-remove-review-helper")) << "the confirmation moves";
  ASSERT_TRUE(w().click("plugin-cancel-notes"));
  win_->draw();
  EXPECT_TRUE(shown("plugin-toggle-notes"));
  ASSERT_TRUE(w().click("plugin-trash-review-helper"));
  win_->draw();
  ASSERT_TRUE(w().click("plugin-remove-review-helper"));
  win_->draw();
  EXPECT_FALSE(shown("plugin-review-helper"));
  ASSERT_TRUE(until([&] { return engine_at("/plugin/installed", "/1").is_null(); }));
  ASSERT_TRUE(until([&] { return model().plugins.size() == 1 && model().plugins_panel.loaded; }));

  ASSERT_TRUE(w().click("plugins-filter-field"));
  w().type_text(" CHANGE ");
  win_->draw();
  EXPECT_TRUE(shown("skill-changelog"));
  w().type_text("zzz");
  win_->draw();
  EXPECT_FALSE(shown("skill-changelog"));
  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(app::overlay_open(root(), Overlay::Plugins));
  w().keystrokes("ctrl-shift-l");
  ASSERT_TRUE(until_shown("skill-changelog")) << "a new opening shows every skill again";
}

// A list of the plugins asked for before a switch moved, landing after it, leaves the switch
// where the person put it, and so does one asked before the list shown; the list asked once the
// engine answered the switch shows what it made of it.
TEST_F(WindowPluginPanels, AListOfPluginsAskedBeforeASwitchMovedLeavesTheSwitchAsItIs) {
  open();
  run(app::command::OpenPlugins{});
  const app::PluginsPanelState& panel = model().plugins_panel;
  ASSERT_TRUE(until([&] { return shown("plugin-toggle-notes") && panel.lists.settled(); }));
  // The list as the engine had it before the switch, as a worker would post it.
  auto list_as_now = [&](std::uint64_t number) {
    app::message::Plugins m;
    std::vector<quelvarine::blocking::InstalledPlugin> plugins;
    for (const app::PluginEntry& p : model().plugins)
      plugins.push_back({.name = p.name, .version = p.version, .enabled = p.enabled});
    m.plugins = std::move(plugins);
    m.number = number;
    return m;
  };
  app::message::Plugins asked_before = list_as_now(panel.lists.asked);
  app::message::Plugins older = list_as_now(panel.lists.asked - 1);
  ASSERT_FALSE(model().plugins[1].enabled);
  const std::uint64_t asked_at_switch = panel.lists.asked;
  ASSERT_TRUE(w().click("plugin-toggle-notes"));
  win_->post(std::move(asked_before));
  win_->post(std::move(older));
  win_->draw();
  EXPECT_TRUE(model().plugins[1].enabled);
  ASSERT_TRUE(until([&] { return panel.lists.older > asked_at_switch; }));
  EXPECT_TRUE(model().plugins[1].enabled);
  EXPECT_EQ(engine_at("/plugin/installed", "/1/enabled"), json::Value(true));
}

TEST_F(WindowPluginPanels, AnMcpServerSwitchedOffStaysInMcpOffAndARefusedConnectIsShown) {
  open();
  run(app::command::OpenMcp{});
  ASSERT_TRUE(until_shown("mcp-docs"));
  EXPECT_TRUE(shown("mcp-toggle-search"));
  ASSERT_TRUE(w().click("mcp-toggle-docs"));
  EXPECT_EQ(model().mcp_off, std::vector<std::string>{"docs"});
  ASSERT_TRUE(until([&] { return !model().mcp_panel.pending_server; }));
  const auto status = [&](const std::string& name) {
    for (const auto& s : model().mcp.servers)
      if (s.name == name) return s.status;
    return std::string();
  };
  EXPECT_EQ(status("docs"), "disabled");
  EXPECT_EQ(engine_at("/mcp", "/docs/status"), json::Value(std::string("disabled")));

  // A refused connect is told in the server's own words, under the list: no row moves.
  const float search_top = w().bounds("mcp-search")->top().f();
  ASSERT_TRUE(w().click("mcp-toggle-search"));
  ASSERT_TRUE(until([&] { return model().mcp_panel.error.has_value(); }));
  EXPECT_EQ(*model().mcp_panel.error,
            "Could not connect search: connection refused by 127.0.0.1:7001.");
  ASSERT_TRUE(until_shown("mcp-notice"));
  EXPECT_EQ(w().bounds("mcp-search")->top().f(), search_top);

  // A server that needs its sign-in offers it, and is connected by it.
  EXPECT_FALSE(shown("mcp-sign-in-docs"));
  ASSERT_TRUE(w().click("mcp-sign-in-tracker"));
  ASSERT_TRUE(until([&] { return status("tracker") == "connected"; }));
  EXPECT_FALSE(shown("mcp-sign-in-tracker"));

  ASSERT_TRUE(w().click("mcp-toggle-docs"));
  ASSERT_TRUE(until([&] { return status("docs") == "connected"; }));
  EXPECT_TRUE(model().mcp_off.empty());
}

// The MCP servers' statuses asked for before a switch, landing after it, show nothing older than
// it: the server switched off stays off, no rule switches it again, and a refusal stays said.
TEST_F(WindowPluginPanels, McpStatusesAskedBeforeASwitchLeaveWhatItDid) {
  open();
  run(app::command::OpenMcp{});
  const app::McpPanelState& panel = model().mcp_panel;
  ASSERT_TRUE(until([&] { return shown("mcp-docs") && panel.statuses.settled(); }));
  // As the engine had them before the switches, as a worker would post them.
  app::message::Mcp asked_before;
  asked_before.servers =
      quelvarine::blocking::McpStatusMap{{"docs", quelvarine::blocking::mcp::Connected{}}};
  asked_before.folder = project_.string();
  asked_before.number = panel.statuses.asked;
  const auto status = [&](const std::string& name) {
    const auto it = std::ranges::find(model().mcp.servers, name, &app::McpServerEntry::name);
    return it == model().mcp.servers.end() ? std::string() : it->status;
  };
  ASSERT_TRUE(w().click("mcp-toggle-docs"));
  ASSERT_TRUE(until([&] { return !panel.pending_server && status("docs") == "disabled"; }));
  ASSERT_TRUE(w().click("mcp-toggle-search"));
  ASSERT_TRUE(until([&] { return panel.error.has_value(); }));
  const std::string refused = *panel.error;
  win_->post(std::move(asked_before));
  win_->draw();
  EXPECT_EQ(status("docs"), "disabled");
  EXPECT_FALSE(panel.pending_server) << "no switch was made again";
  EXPECT_EQ(panel.error, refused);
}

// A read of the statuses asked while a switch runs, answered before the switch is, shows the
// server halfway; the switch's own read, asked once the switch is answered, comes after it, so
// the panel ends as the switch left the server. The engine announces nothing here, so no read
// of an event's follows to set it right.
TEST_F(WindowPluginPanels, AStatusReadAskedDuringASwitchLeavesTheSwitchsOwnReadLast) {
  open();
  run(app::command::OpenMcp{});
  const app::McpPanelState& panel = model().mcp_panel;
  ASSERT_TRUE(until([&] { return shown("mcp-notes") && panel.statuses.settled(); }));
  const auto status = [&](const std::string& name) {
    const auto it = std::ranges::find(model().mcp.servers, name, &app::McpServerEntry::name);
    return it == model().mcp.servers.end() ? std::string() : it->status;
  };
  ASSERT_EQ(status("notes"), "disabled");
  ASSERT_EQ(call("POST", "/standin/test-control", R"({"quietSwitches":true})").status, 200);
  hold("switch", 1);
  ASSERT_TRUE(w().click("mcp-toggle-notes"));
  ASSERT_TRUE(until([&] { return held("switch") == 1; }));
  ASSERT_TRUE(w().click("mcp-refresh"));
  ASSERT_TRUE(until([&] { return panel.statuses.settled(); })) << "the read during the switch";
  EXPECT_EQ(status("notes"), "disabled");
  release("switch");
  ASSERT_TRUE(until([&] { return !panel.pending_server && panel.statuses.settled(); }));
  EXPECT_EQ(status("notes"), "connected") << "the switch's own read counted as older";
  EXPECT_FALSE(panel.error);
}

TEST_F(WindowPluginPanels, CapturedOverlaysInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open(appearance, ui::headless::Rendering::Pixels);
    run(app::command::OpenProviders{});
    ASSERT_TRUE(until_listed("provider-connect-brightline"));
    ASSERT_TRUE(w().click("provider-connect-brightline"));
    win_->draw();
    w().type_text("sk-1234");
    capture("providers_key", suffix);
    run(app::command::CloseProviders{});
    run(app::command::OpenPlugins{});
    ASSERT_TRUE(until([&] { return shown("plugin-notes") && shown("skill-changelog"); }));
    capture("plugins", suffix);
    run(app::command::OpenMcp{});
    ASSERT_TRUE(until_shown("mcp-search"));
    capture("mcp", suffix);
    ASSERT_TRUE(w().click("mcp-toggle-search"));
    ASSERT_TRUE(until_shown("mcp-notice"));
    capture("mcp_notice", suffix);
  }
}

}  // namespace
