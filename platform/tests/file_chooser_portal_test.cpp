// The desktop portal's file chooser on a session bus of the test's own, with a portal of the
// test's own that answers through the request object's Response signal: what was asked, what the
// answer gives back, when the next dialog is to be tried instead, and a wait ended by the caller
// or by the portal leaving.
#include "platform/src/file_chooser_portal.h"

#include "platform/tests/support/bus_fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::FileChoice;
using platform::PortalFailure;
using platform_test::FakeFileChooserPortal;
using Answer = FakeFileChooserPortal::Answer;

// Most of a test's work is done by a fake portal placed on the fixture's private bus: it takes the
// request, plays back a scripted answer and keeps what it was asked, and the test compares that
// record with what choose_through_portal returned. The bus is a fixture member, so it exists
// before a test's portal and outlives it. A result has two layers: a value, perhaps with no paths
// in it, means the dialog ran its course, while an error carries a PortalFailure and its reason.
// The last test calls from a second thread, as its waits must be ended from outside.
class FileChooserPortal : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on without
  // its bus.
  void SetUp() override { ASSERT_FALSE(bus_.error()) << *bus_.error(); }
  platform::PortalAnswer choose(const FileChoice& choice) {
    // Nothing cancels this token, so a call made here ends by the portal's answer or by a failure.
    platform::Cancellation cancel;
    return platform::choose_through_portal(choice, cancel);
  }
  platform_test::PrivateSessionBus bus_;
};

TEST_F(FileChooserPortal, AFolderChosenThereComesBackAsItsPath) {
  // The URIs must be decoded: my%20project comes back as "my project". Both paths are kept, in
  // order, though multiple was not asked for.
  FakeFileChooserPortal portal(Answer{0, {"file:///srv/my%20project", "file:///srv/second"}});
  ASSERT_TRUE(portal.ready());
  const auto chosen = choose({.title = "Open", .directories = true, .start = "/home/me"});
  ASSERT_TRUE(chosen.has_value()) << chosen.error().why;
  EXPECT_EQ(*chosen, (std::vector<fs::path>{"/srv/my project", "/srv/second"}));
  const auto asked = portal.wait_for_requests(1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].method, "OpenFile");
  EXPECT_EQ(asked[0].title, "Open");
  EXPECT_EQ(asked[0].options.at("directory"), "true");
  EXPECT_EQ(asked[0].options.at("multiple"), "false");
  EXPECT_EQ(asked[0].options.at("accept_label"), "'Open'");
  EXPECT_EQ(asked[0].options.at("modal"), "true");
  // Options are compared as GVariant text: strings keep their quotes, and the folder is a byte
  // string, hence the b prefix.
  EXPECT_EQ(asked[0].options.at("current_folder"), "b'/home/me'");
  EXPECT_TRUE(asked[0].options.contains("handle_token"));
}

TEST_F(FileChooserPortal, FilesSavesAndTheirFilters) {
  FakeFileChooserPortal portal(Answer{0, {"file:///tmp/a.png"}});
  ASSERT_TRUE(portal.ready());
  // The two spaces between the patterns must not produce an empty pattern; the filter checked
  // below has exactly two entries.
  ASSERT_TRUE(choose({.title = "Attach", .multiple = true, .filters = {{"Images", "*.png  *.jpg"}}})
                  .has_value());
  ASSERT_TRUE(choose({.title = "Save", .save = true}).has_value());
  const auto asked = portal.wait_for_requests(2);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].method, "OpenFile");
  EXPECT_EQ(asked[0].options.at("multiple"), "true");
  EXPECT_EQ(asked[0].options.at("directory"), "false");
  EXPECT_EQ(asked[0].options.at("filters"), "[('Images', [(0, '*.png'), (0, '*.jpg')])]");
  EXPECT_EQ(asked[1].method, "SaveFile");
  // For a save the key is left out altogether, not sent as false.
  EXPECT_FALSE(asked[1].options.contains("directory"));
}

TEST_F(FileChooserPortal, WhatEachResponseGivesBack) {
  using Paths = std::vector<fs::path>;
  // Every row expects a value, never an error. The second drops a URI because its response is not
  // 0. The third turns four URIs into two paths: sftp is not a file scheme and "elsewhere" is
  // another host, while localhost counts as this machine.
  const struct {
    Answer answer;
    Paths paths;
  } cases[] = {
      {{1, {}}, {}},
      // Closed with Escape: ended "in some other way", no choice either.
      {{2, {"file:///srv/a"}}, {}},
      {{0, {"sftp://host/x", "file://elsewhere/y", "file://localhost/srv/a", "file:///srv/b"}},
       {"/srv/a", "/srv/b"}},
  };
  for (const auto& c : cases) {
    FakeFileChooserPortal portal(c.answer);
    ASSERT_TRUE(portal.ready());
    const auto chosen = choose({.title = "Open", .directories = true});
    ASSERT_TRUE(chosen.has_value()) << chosen.error().why;
    EXPECT_EQ(*chosen, c.paths) << c.answer.response;
  }
}

TEST_F(FileChooserPortal, WithoutAPortalThatCanChooseItTheNextDialogIsTried) {
  {
    platform_test::ScopedBusAddress nowhere(platform_test::kNoBusAddress);
    const auto chosen = choose({.title = "Open", .directories = true});
    ASSERT_FALSE(chosen.has_value());
    EXPECT_EQ(chosen.error().failure, PortalFailure::Absent) << chosen.error().why;
  }
  // The bus can be reached again here, but nothing on it owns the portal's name yet.
  const auto no_portal = choose({.title = "Open", .directories = true});
  ASSERT_FALSE(no_portal.has_value());
  EXPECT_EQ(no_portal.error().failure, PortalFailure::Absent) << no_portal.error().why;

  {
    // The portal is there, but its back end could not start a chooser.
    platform_test::BusPeer no_chooser("org.freedesktop.portal.Desktop",
                                      "/org/freedesktop/portal/desktop",
                                      R"(<node><interface name="org.freedesktop.portal.Settings">)"
                                      R"(<method name="ReadAll"/></interface></node>)",
                                      {[](const platform_test::PeerCall&) {}});
    ASSERT_TRUE(no_chooser.ready());
    // The peer has the portal's name and path but offers Settings alone, so finding the name is
    // not enough to count as a file chooser.
    for (bool directories : {true, false}) {
      const auto chosen = choose({.title = "Open", .directories = directories});
      ASSERT_FALSE(chosen.has_value());
      EXPECT_EQ(chosen.error().failure, PortalFailure::Absent) << chosen.error().why;
    }
  }

  // A chooser from before folders could be chosen would offer files.
  FakeFileChooserPortal old(Answer{0, {"file:///srv/a"}}, 2);
  ASSERT_TRUE(old.ready());
  const auto folders = choose({.title = "Open", .directories = true});
  ASSERT_FALSE(folders.has_value());
  EXPECT_EQ(folders.error().failure, PortalFailure::Absent);
  EXPECT_EQ(folders.error().why, "the desktop's file chooser (version 2) cannot choose folders");
  const auto files = choose({.title = "Attach"});
  ASSERT_TRUE(files.has_value());
  // Two calls were made and one request arrived, so the folder call was turned down before
  // anything was sent.
  EXPECT_EQ(old.wait_for_requests(1).size(), 1u) << "only the files were asked for";
}

TEST_F(FileChooserPortal, AWaitEndsWhenCancelledOrWhenThePortalLeaves) {
  // With no answer scripted, the request stays open until the test ends the wait.
  auto portal = std::make_unique<FakeFileChooserPortal>(std::nullopt);
  ASSERT_TRUE(portal->ready());
  platform::Cancellation cancel;
  std::optional<platform::PortalAnswer> answer;
  std::thread waiting([&] { answer = platform::choose_through_portal({.title = "Open"}, cancel); });
  // Cancelling waits for the request to arrive, so that it ends a running wait and not a call that
  // has yet to start.
  ASSERT_EQ(portal->wait_for_requests(1).size(), 1u);
  cancel.cancel();
  waiting.join();
  ASSERT_TRUE(answer && !answer->has_value());
  EXPECT_EQ(answer->error().failure, PortalFailure::Cancelled);
  EXPECT_TRUE(portal->wait_for_close()) << "the portal's dialog is closed";

  platform::Cancellation kept;
  // Cleared so that the first wait's result cannot pass for the second's.
  answer.reset();
  std::thread left([&] { answer = platform::choose_through_portal({.title = "Open"}, kept); });
  // The same fake is still counting, so the second wait's request makes two.
  ASSERT_EQ(portal->wait_for_requests(2).size(), 2u);
  portal.reset();
  left.join();
  ASSERT_TRUE(answer && !answer->has_value());
  // Failed and not Absent, because the portal had already taken the request when it left.
  EXPECT_EQ(answer->error().failure, PortalFailure::Failed);
  EXPECT_EQ(answer->error().why, "the desktop's file chooser left");
}

}  // namespace
