// The lists behind the providers overlay, the plugins panel and the MCP servers overlay: which
// providers a search shows and in which order, list and key answers, plugins from the engine's
// records, MCP status lines, the `mcpOff` list and the rule that keeps its servers off, and the
// mask an error text gets where it repeats a key.
#include "app/src/model/app_model.h"
#include "app/src/model/mcp_list.h"
#include "app/src/model/plugin_list.h"
#include "app/src/model/provider_list.h"
#include "app/src/work/panel_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::AppModel;
using app::ProviderEntry;

// Reduces the visible rows to their ids, so one comparison checks both which providers are
// admitted and the order they come in.
std::vector<std::string> shown(const AppModel& m) {
  std::vector<std::string> ids;
  for (const ProviderEntry& p : app::visible_providers(m)) ids.push_back(p.id);
  return ids;
}

TEST(ModelPanels, ProvidersShowWhatTheSearchAdmitsConnectedFirstThenByName) {
  AppModel m;
  // "a" and "c" are connected, so they lead although "b" sorts between them by name. "acme-x" and
  // "dup2" have names equal but for case, which shows whether the sort is stable.
  m.providers = {{"b", "b", false},         {"a", "A", true},        {"c", "c", true},
                 {"acme-x", "Zeta", false}, {"dup2", "zeta", false}, {"ü", "Über", false}};
  struct Case {
    const char* query;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"", {"a", "c", "b", "acme-x", "dup2", "ü"}},  // "Über" sorts after the ASCII names
      {"  ZETA ", {"acme-x", "dup2"}},               // equal lower-cased names keep their order
      {"acme", {"acme-x"}},                          // the id admits what the name does not
      {"ÜB", {"ü"}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    // The query is the one thing that changes between cases. No list answer was applied to this
    // model, so no earlier row order is kept and the sort decides alone.
    m.providers_panel.query = c.query;
    EXPECT_EQ(shown(m), c.ids) << c.query;
  }
  // The name comes from the entry with this id. An id without an entry comes back as it is, so a
  // caller has text to show for it as well.
  EXPECT_EQ(app::provider_display_name(m, "acme-x"), "Zeta");
  EXPECT_EQ(app::provider_display_name(m, "gone"), "gone");
}

TEST(ModelPanels, AProviderThatConnectsKeepsItsRowUntilTheOverlayOpensAgain) {
  AppModel m;
  // The 0 is the generation of the request being answered and matches that of a new panel. With a
  // number that does not match, the answer would be dropped and no row order would be set.
  app::apply_provider_list(
      m, 0, std::vector<ProviderEntry>{{"b", "B", false}, {"a", "A", true}, {"c", "C", false}});
  EXPECT_EQ(shown(m), (std::vector<std::string>{"a", "b", "c"}));
  // "c" connects, and a provider the engine did not list before comes with the new list.
  EXPECT_TRUE(app::apply_provider_key_result(
      m, "c", std::nullopt,
      std::vector<ProviderEntry>{
          {"b", "B", false}, {"a", "A", true}, {"c", "C", true}, {"0", "Zero", true}}));
  // "c" is connected now but stays third, because the rows follow the order kept from the first
  // list. The new "0" goes to the end although it is connected too.
  EXPECT_EQ(shown(m), (std::vector<std::string>{"a", "b", "c", "0"}));
  m.providers_panel.query = "c";
  EXPECT_EQ(shown(m), (std::vector<std::string>{"c"}));
  m.providers_panel.query.clear();
  // A new opening sorts the rows anew.
  m.providers_panel.order.clear();
  // Without a kept order the sort runs again: the connected A, C and Zero by name, then B, which
  // is not connected.
  EXPECT_EQ(shown(m), (std::vector<std::string>{"a", "c", "0", "b"}));
}

TEST(ModelPanels, AListAnswerForAnOlderRequestIsDroppedAndAFailureKeepsTheList) {
  AppModel m;
  m.providers = {{"a", "A", false}};
  // Generation 2 stands for the newest request. The answer numbered 1 below must change nothing:
  // its empty list would wipe the provider, and ending the loading state would hide that request 2
  // is still open.
  m.providers_panel.generation = 2;
  m.providers_panel.loading = true;
  app::apply_provider_list(m, 1, std::vector<ProviderEntry>{});
  EXPECT_EQ(m.providers.size(), 1u);
  EXPECT_TRUE(m.providers_panel.loading);
  EXPECT_FALSE(m.providers_panel.loaded);

  // A failure for the current generation ends the loading and sets loaded as well, so loaded means
  // that an answer came, not that it succeeded. The rows from before stay beside the error.
  app::apply_provider_list(m, 2, std::unexpected("GET /provider: refused"));
  EXPECT_EQ(m.providers_panel.error, "Could not load the providers: GET /provider: refused");
  EXPECT_EQ(m.providers.size(), 1u);
  EXPECT_TRUE(m.providers_panel.loaded);
  EXPECT_FALSE(m.providers_panel.loading);

  // Generation 2 is still current, so a second answer for it is taken. Success has to clear the
  // error, or the old failure would stay above a fresh list.
  app::apply_provider_list(m, 2, std::vector<ProviderEntry>{{"b", "B", true}});
  EXPECT_FALSE(m.providers_panel.error);
  EXPECT_EQ(m.providers[0].id, "b");
}

TEST(ModelPanels, AKeyResultEndsTheSaveAndOnSuccessMarksTheProviderConnected) {
  AppModel m;
  m.providers = {{"a", "Acme", false}};
  m.providers_panel.key_for = "a";
  // saving holds the id of the provider whose key is under way, apart from key_for, which holds
  // the one whose key entry is open.
  app::mark_provider_key_saving(m, "a");
  EXPECT_EQ(m.providers_panel.saving, "a");

  // The third argument is the error of the save and the fourth the provider list fetched after it.
  // With a save error the result is false and the list is not needed.
  EXPECT_FALSE(app::apply_provider_key_result(m, "a", "PUT /auth/a: refused", std::nullopt));
  EXPECT_EQ(m.providers_panel.error, "Could not save the key: PUT /auth/a: refused");
  EXPECT_FALSE(m.providers_panel.saving);
  EXPECT_EQ(m.providers_panel.key_for, "a") << "the entry stays for another try";

  // The reload failed: the provider is marked, and one missing from the list is added.
  EXPECT_TRUE(app::apply_provider_key_result(m, "a", std::nullopt,
                                             std::unexpected(std::string("timeout"))));
  EXPECT_TRUE(m.providers[0].connected);
  // The notice uses the display name "Acme" from the list, not the id "a".
  EXPECT_EQ(m.providers_panel.notice, "Acme connected");
  EXPECT_FALSE(m.providers_panel.key_for);
  m.providers_panel.key_for = "other";  // an entry opened meanwhile stays
  // Without any reloaded list the outcome is the same as after a failed reload. "new" has no
  // entry, so one is appended, with the id standing in for its name.
  EXPECT_TRUE(app::apply_provider_key_result(m, "new", std::nullopt, std::nullopt));
  EXPECT_EQ(m.providers.back().id, "new");
  EXPECT_EQ(m.providers.back().name, "new");
  EXPECT_TRUE(m.providers.back().connected);
  EXPECT_EQ(m.providers_panel.key_for, "other");

  // A reloaded list replaces the old one whole, so "a" and "new" are gone. "Zed" stands only in
  // the new list, which therefore has to be taken in before the notice is worded.
  EXPECT_TRUE(app::apply_provider_key_result(m, "z", std::nullopt,
                                             std::vector<ProviderEntry>{{"z", "Zed", true}}));
  EXPECT_EQ(m.providers.size(), 1u);
  EXPECT_EQ(m.providers_panel.notice, "Zed connected");
}

TEST(ModelPanels, PluginsTakeTheirAuthorForAMissingDescriptionAndDropAGoneRemoval) {
  AppModel m;
  // A removal that waits for confirmation is held by plugin id. It has to survive a refresh that
  // still lists the plugin.
  m.plugins_panel.pending_removal = "kept";
  // The description is unset and the author is "Al", so the entry built from this record shows
  // "Al" as its description.
  quelvarine::blocking::InstalledPlugin kept{"kept", "1.0", std::nullopt, "Al", "/k", true};
  quelvarine::blocking::InstalledPlugin bare{"bare",       std::nullopt, std::nullopt,
                                             std::nullopt, "/b",         false};
  app::set_plugins(m, {kept, bare});
  EXPECT_TRUE(m.plugins_panel.loaded);
  EXPECT_EQ(m.plugins[0].description, "Al");
  EXPECT_EQ(m.plugins_panel.pending_removal, "kept");
  // "kept" is no longer listed, so the waiting removal is cleared with it instead of pointing at a
  // plugin that is gone.
  app::set_plugins(m, {bare});
  EXPECT_FALSE(m.plugins_panel.pending_removal);

  // The separator appears only when both version and description are there. The version gets its
  // "v" here, so the entry stores it without one.
  const std::pair<app::PluginEntry, std::string> lines[] = {
      {{"p", "", "", true}, ""},
      {{"p", "", "Does it", true}, "Does it"},
      {{"p", "2.1", "", true}, "v2.1"},
      {{"p", "2.1", "Does it", true}, "v2.1 · Does it"},
  };
  for (const auto& [plugin, line] : lines) EXPECT_EQ(app::plugin_subtitle(plugin), line);
}

TEST(ModelPanels, McpStatusLinesAndTheSwitchedOffListAreKept) {
  // The words are matched exactly: "Connected" with a capital is not the engine's "connected" and
  // falls to "Unknown", as an unrecognised word does.
  const std::pair<const char*, const char*> labels[] = {
      {"connected", "Connected"},
      {"disabled", "Disconnected"},
      {"failed", "Failed"},
      {"pending", "Connecting…"},
      {"needs_auth", "Needs sign-in"},
      {"needs_approval", "Needs approval"},
      {"needs_client_registration", "Needs client registration"},
      {"Connected", "Unknown"},
      {"unknown", "Unknown"},
  };
  for (const auto& [word, label] : labels) EXPECT_EQ(app::mcp_status_label(word), label) << word;
  EXPECT_EQ(app::mcp_status_line({"s", "failed", "refused"}), "Failed · refused");

  AppModel m;
  // The result tells whether the list changed. Switching off twice gives true, then false, and
  // leaves one entry; switching on a server that was not in the list gives false.
  EXPECT_TRUE(app::note_mcp_switch(m, "docs", false));
  EXPECT_FALSE(app::note_mcp_switch(m, "docs", false));
  EXPECT_EQ(m.mcp_off, std::vector<std::string>{"docs"});
  EXPECT_FALSE(app::note_mcp_switch(m, "other", true));
  EXPECT_TRUE(app::note_mcp_switch(m, "docs", true));
  EXPECT_TRUE(m.mcp_off.empty());
}

TEST(ModelPanels, SwitchedOffServersAreTurnedOffOneAtATimeAndEachOnce) {
  AppModel m;
  // "off" is disabled already and "gone" is not among the engine's servers, so neither may be
  // returned below.
  m.mcp_off = {"b", "a", "off", "gone"};
  m.mcp.servers = {{"a", "connected", {}},
                   {"off", "disabled", {}},
                   {"b", "failed", std::string("x")},
                   {"c", "connected", {}}};
  m.mcp_panel.pending_server = "c";
  EXPECT_FALSE(app::next_mcp_to_turn_off(m)) << "waits while a switch is in flight";
  m.mcp_panel.pending_server.reset();
  // The list names "b" first, but the engine's order decides. The call remembers what it returned:
  // "a" still reads "connected" at the next call, which moves on to "b". It does not set
  // pending_server itself, or that next call would wait.
  EXPECT_EQ(app::next_mcp_to_turn_off(m), "a") << "in the engine's order";
  EXPECT_EQ(app::next_mcp_to_turn_off(m), "b") << "a failed server is turned off too";
  EXPECT_FALSE(app::next_mcp_to_turn_off(m)) << "never a disabled one, nor one twice";
}

TEST(ModelPanels, AnErrorTextThatRepeatsTheKeyShowsItsMask) {
  // The key occurs twice and both places are masked; replacing just the first would still show it
  // at the end.
  EXPECT_EQ(app::mask_key_in("the key sk-1 was refused: sk-1", "sk-1"),
            "the key •••• was refused: ••••");
  EXPECT_EQ(app::mask_key_in("refused", "sk-1"), "refused");
  EXPECT_EQ(app::mask_key_in("k", ""), "k");
}

}  // namespace
