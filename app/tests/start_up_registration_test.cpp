// test main: its own
// Nothing in the application registers itself before main: in the test build every library is
// loaded whole, so an action or a wiring handed over by a static initializer would already be in
// place when main begins. A program linked from archives drops such an initializer with the
// object nothing names, and its tests then ran unwired; the start-up's own call must be the one.
#include "app/src/core/actions.h"
#include "app/src/core/feature_wiring.h"
#include "app/src/wiring/wire_application.h"
#include "ui/src/action.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> g_actions_at_main;
bool g_wired_at_main = false;

TEST(StartUp, NothingIsRegisteredBeforeTheStartUpsOwnCall) {
  EXPECT_EQ(g_actions_at_main, std::vector<std::string_view>{ui::NoAction::kName});
  EXPECT_FALSE(g_wired_at_main);
}

TEST(StartUp, TheWiringsCallRegistersEveryActionAndWiresTheCore) {
  app::wire_application();
  EXPECT_TRUE(app::features_wired());
  for (std::string_view name : app::application_action_names())
    EXPECT_NE(ui::ActionRegistry::global().find(name), nullptr) << name;
}

}  // namespace

int main(int argc, char** argv) {
  g_actions_at_main = ui::ActionRegistry::global().names();
  g_wired_at_main = app::features_wired();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
