// The kind holder behind RootCommand and AppMessage: typed access finds only the kind held, a
// copied command owns a record of its own, and a moved-from one holds no kind.
#include "app/src/messages/app_message.h"
#include "app/src/model/root_command.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using app::AppMessage;
using app::RootCommand;
namespace command = app::command;
namespace message = app::message;

TEST(KindHolder, TypedAccessFindsOnlyTheKindHeld) {
  RootCommand c = command::OpenSession{"s1"};
  EXPECT_EQ(c.kind(), app::RootCommandKind::OpenSession);
  EXPECT_TRUE(app::holds_alternative<command::OpenSession>(c));
  EXPECT_FALSE(app::holds_alternative<command::RenameSession>(c));
  ASSERT_NE(app::get_if<command::OpenSession>(&c), nullptr);
  EXPECT_EQ(app::get_if<command::OpenSession>(&c)->session_id, "s1");
  // Asking by pointer for another kind gives null, while get throws bad_variant_access, the same
  // split as for std::variant.
  EXPECT_EQ(app::get_if<command::RenameSession>(&c), nullptr);
  const RootCommand& read = c;
  EXPECT_EQ(app::get<command::OpenSession>(read).session_id, "s1");
  EXPECT_THROW((void)app::get<command::RenameSession>(read), std::bad_variant_access);
  // A null holder is accepted and gives null, so a caller need not test the pointer first.
  EXPECT_EQ(app::get_if<command::OpenSession>(static_cast<RootCommand*>(nullptr)), nullptr);

  // AppMessage goes through the same accessors as RootCommand, with its own set of kinds.
  AppMessage m = message::Event{json::Value("x")};
  EXPECT_EQ(m.kind(), app::AppMessageKind::Event);
  EXPECT_TRUE(app::holds_alternative<message::Event>(m));
  EXPECT_EQ(app::get_if<message::Rail>(&m), nullptr);
  EXPECT_EQ(app::get<message::Event>(m).event.as_string(), "x");
  EXPECT_THROW((void)app::get<message::Rail>(m), std::bad_variant_access);
}

TEST(KindHolder, ACopyOwnsItsRecordAndAMoveLeavesNone) {
  RootCommand original = command::RenameSession{"s1", "First"};
  RootCommand copy = original;
  // Written through the copy: if the two shared one record, the original's title would change as
  // well.
  app::get<command::RenameSession>(copy).title = "Second";
  EXPECT_EQ(app::get<command::RenameSession>(original).title, "First");
  EXPECT_EQ(app::get<command::RenameSession>(copy).title, "Second");

  // A default-made command holds kind None and a null payload, so code that reads a payload must
  // allow for an empty holder.
  RootCommand assigned;
  EXPECT_EQ(assigned.kind(), app::RootCommandKind::None);
  EXPECT_EQ(assigned.payload(), nullptr);
  // Assigning into an empty holder has to make a record of its own; the differing payload
  // addresses below show that it is not shared.
  assigned = original;
  EXPECT_EQ(app::get<command::RenameSession>(assigned).title, "First");
  EXPECT_NE(assigned.payload(), original.payload());

  RootCommand moved = std::move(original);
  EXPECT_EQ(app::get<command::RenameSession>(moved).title, "First");
  // A moved-from std::variant keeps its alternative, but this holder goes back to None, so typed
  // access to the source finds nothing instead of a hollow record.
  EXPECT_EQ(original.kind(), app::RootCommandKind::None);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(app::get_if<command::RenameSession>(&original), nullptr);

  AppMessage m = message::Event{json::Value("x")};
  AppMessage taken = std::move(m);
  // The message type resets its source in the same way, and the event is intact in the new owner.
  EXPECT_EQ(m.kind(), app::AppMessageKind::None);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(app::get<message::Event>(taken).event.as_string(), "x");
}

}  // namespace
