// Remote control without the window: device-list answers applied (the newest wins, this desktop
// first, revoked last), the dialog's texts, this desktop's id file and name, and the random id
// chunks the id is made of.
#include "app/src/model/remote_state.h"
#include "app/src/work/random_id.h"
#include "app/src/work/remote_requests.h"
#include "app/tests/support/not_a_file.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace {

using Device = quelvarine::blocking::RemoteDevice;
using Devices = std::expected<std::vector<Device>, std::string>;

// Device-list answers are applied to a RemoteState that is carried from step to step, so each
// expectation there rests on the calls before it. The id tests write a file, call
// load_or_create_device_id and look at what it returns and what is then on disk. Each of them
// works in a temporary folder of its own. The random ids are checked for form and for repeats, and
// the MAC against a second implementation written here.
std::vector<std::string> ids(const app::RemoteState& s) {
  std::vector<std::string> out;
  for (const auto& d : s.devices) out.push_back(d.id);
  return out;
}

TEST(RemoteDevices, OrderStatusAndTheNewestRequestWins) {
  app::RemoteState s;
  // The state waits for request 2, so the answer to request 1 below has to change nothing, not
  // even the loading mark.
  s.request = 2;
  s.loading = true;
  s.pairing = app::RemotePairing{"me", "/p", 1, 5};
  // After this desktop, devices go by when they were last seen, or by when they were created if
  // they never connected: phone 90, new 80, tablet 40. The old phone was seen at 50, later than
  // the tablet, but goes last because it is revoked.
  const Devices list = std::vector<Device>{
      {"old", "Old phone", 10, 50, 60},
      {"tablet", "Tablet", 10, 40, std::nullopt},
      {"phone", std::nullopt, 10, 90, std::nullopt},
      {"me", "Desk", 5, std::nullopt, std::nullopt},
      {"new", "New", 80, std::nullopt, std::nullopt},
  };
  app::apply_remote_devices(s, 1, "me", list);
  EXPECT_TRUE(s.loading) << "an older answer is dropped and leaves loading as it is";
  EXPECT_TRUE(s.devices.empty());
  app::apply_remote_devices(s, 2, "me", list);
  EXPECT_FALSE(s.loading);
  EXPECT_EQ(ids(s), (std::vector<std::string>{"me", "phone", "new", "tablet", "old"}));
  EXPECT_EQ(s.status, app::RemoteStatus::Enrolled);
  EXPECT_EQ(s.message, "This desktop is paired for remote control");
  EXPECT_TRUE(s.pairing);
  EXPECT_TRUE(s.devices[0].this_device);

  // The same list is read again as if this desktop were "old", whose entry is revoked. An id that
  // is not in the list gets a different message.
  app::apply_remote_devices(s, 2, "old", list);
  EXPECT_EQ(s.message, "This desktop's pairing was revoked");
  EXPECT_EQ(s.status, app::RemoteStatus::SignedOut);
  EXPECT_FALSE(s.pairing) << "an offer goes once this desktop is not paired";
  app::apply_remote_devices(s, 2, "elsewhere", list);
  EXPECT_EQ(s.message, "This desktop is not paired");

  // A failed answer replaces the status, the message and the device id, but not the list shown so
  // far.
  app::apply_remote_devices(s, 2, "me", Devices(std::unexpected("refused")));
  EXPECT_EQ(s.status, app::RemoteStatus::Error);
  EXPECT_EQ(s.message, "refused");
  EXPECT_EQ(s.devices.size(), 5u) << "the devices stay after an error";
  EXPECT_EQ(s.device_id, "me");
}

TEST(RemoteTexts, StatusExpiryLabelsAndDetails) {
  // Loading hides any message, and an empty message falls back to the text for a desktop that is
  // not paired.
  app::RemoteState s;
  s.loading = true;
  EXPECT_EQ(app::remote_status_text(s), "Loading…");
  s.loading = false;
  EXPECT_EQ(app::remote_status_text(s), "This desktop is not paired");
  s.message = "refused";
  EXPECT_EQ(app::remote_status_text(s), "refused");

  const double now = 1'000'000'000;
  // Times are in milliseconds and are rounded up, so 61 seconds read as 2 minutes. 119 minutes are
  // still given in minutes, 3 hours in hours. The moment of expiry itself counts as expired. NaN
  // does too, although it compares false with every number.
  const std::pair<double, const char*> expiry[] = {
      {now + 30'000, "expires in 1 minute"},
      {now + 61'000, "expires in 2 minutes"},
      {now + 119 * 60'000.0, "expires in 119 minutes"},
      {now + 3 * 3'600'000.0, "expires in 3 hours"},
      {now, "expired"},
      {now - 1, "expired"},
      {std::nan(""), "expired"},
  };
  for (const auto& [at, text] : expiry) EXPECT_EQ(app::pairing_expiry_text(at, now), text) << at;
  // 1e300 ms are about 2.777e293 hours, more than any integer type holds, so the number has to be
  // written without going through one. Only the start and the end of the text are checked.
  const std::string far = app::pairing_expiry_text(1e300, now);
  EXPECT_EQ(far.rfind("expires in 2777", 0), 0u) << far;
  EXPECT_EQ(far.substr(far.size() - 6), " hours");

  // A name of nothing but blanks counts as none and the id takes its place, while blanks around a
  // real name are trimmed.
  app::RemoteDevice unnamed{"dev-1", std::string("  "), 0, std::nullopt, std::nullopt, false};
  EXPECT_EQ(app::remote_device_label(unnamed), "dev-1");
  app::RemoteDevice mine{"me", std::string(" Desk "), 0, now, std::nullopt, true};
  EXPECT_EQ(app::remote_device_label(mine), "Desk (this desktop)");
  EXPECT_EQ(app::remote_device_detail(mine, now), "Last seen just now");
  EXPECT_EQ(app::remote_device_detail(unnamed, now), "Never connected");
  // Revoked is asked first, so it hides that this device never connected.
  unnamed.revoked_at = now;
  EXPECT_EQ(app::remote_device_detail(unnamed, now), "Revoked");
}

TEST(RemoteDeviceId, KeptWhenUsableReplacedOtherwise) {
  qvtest::TempDir dir;
  // The "data" folder does not exist yet; the call has to make it, or the second call could not
  // read the same id back.
  const auto path = dir / "data/remote-device-id";
  const std::string made = app::load_or_create_device_id(path);
  EXPECT_EQ(made.rfind("desktop-", 0), 0u);
  // "desktop-" has 8 characters, and the random part after it has 32.
  EXPECT_EQ(made.size(), 8u + 32u);
  EXPECT_EQ(app::load_or_create_device_id(path), made) << "made once, then read";
  std::ofstream(path) << "mine\n";
  EXPECT_EQ(app::load_or_create_device_id(path), "mine");
  std::ofstream(path) << "two words";
  EXPECT_EQ(app::load_or_create_device_id(path).rfind("desktop-", 0), 0u);
  // These characters are all plain letters, so the text is refused for its length alone.
  std::ofstream(path) << std::string(129, 'a');
  EXPECT_EQ(app::load_or_create_device_id(path).rfind("desktop-", 0), 0u);
  // With no path there is nowhere to keep an id, but one is still made and returned.
  EXPECT_EQ(app::load_or_create_device_id(std::nullopt).rfind("desktop-", 0), 0u);
}

// A damaged id file is kept aside before a new id replaces it; what is no file (a FIFO, a link to
// a device) is refused without waiting or reading on, and moved aside whole.
TEST(RemoteDeviceId, WhatIsNoIdIsKeptAsideBeforeANewOneIsWritten) {
  struct Case {
    std::string what;
    std::function<void(const std::filesystem::path&)> make;
    std::optional<std::string> kept;  // the copy's text; none for a name moved aside whole
  };
  std::vector<Case> cases = {
      {"two words", [](const auto& p) { std::ofstream(p) << "two words"; }, "two words"},
      {"not UTF-8", [](const auto& p) { std::ofstream(p) << "\xff\xfe"; }, "\xff\xfe"},
  };
  for (apptest::NotAFile& c : apptest::not_a_file_cases())
    cases.push_back({c.what, std::move(c.make), std::nullopt});
  for (const Case& c : cases) {
    qvtest::TempDir dir;
    const auto path = dir / "remote-device-id";
    c.make(path);
    // The capture surrounds just this call, so the text checked at the end of the loop comes from
    // it.
    testing::internal::CaptureStderr();
    const std::string made = app::load_or_create_device_id(path);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(made.rfind("desktop-", 0), 0u) << c.what;
    EXPECT_EQ(qvtest::read_file(path), made) << c.what;
    const auto bad = dir / "remote-device-id.bad";
    // A damaged file's copy has to hold the old text byte for byte. For the rest only the name is
    // looked up, through symlink_status, because following a link would test its target and not
    // what was moved.
    if (c.kept)
      EXPECT_EQ(qvtest::read_file(bad), *c.kept) << c.what;
    else
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(bad))) << c.what;
    EXPECT_NE(said.find("remote-device-id.bad"), std::string::npos) << said;
  }
  // Where nothing can be kept aside, the new id is not written over the file.
  qvtest::TempDir dir;
  // A rename cannot put the FIFO in the place of a folder, so moving it aside fails. The caller
  // still gets an id for this run, and the FIFO has to be left where it was.
  ASSERT_EQ(::mkfifo((dir / "remote-device-id").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "remote-device-id.bad" / "inside");
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::load_or_create_device_id(dir / "remote-device-id").rfind("desktop-", 0), 0u);
  // The text is not needed, but the capture has to be ended.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::filesystem::status(dir / "remote-device-id").type(),
            std::filesystem::file_type::fifo);
}

TEST(RemoteDeviceName, TheFirstSourceFoundDecides) {
  {
    qvtest::ScopedEnv env{{"HOSTNAME", " box \n"}, {"COMPUTERNAME", "other"}};
    EXPECT_EQ(app::remote_device_name(app::host_name()), "quelvarine desktop on box");
  }
  {
    // HOSTNAME is set, though blank, so it decides and COMPUTERNAME is not asked. The name then
    // ends without "on". Only an unset HOSTNAME, as in the next block, passes the question on.
    qvtest::ScopedEnv env{{"HOSTNAME", "  "}, {"COMPUTERNAME", "other"}};
    EXPECT_EQ(app::remote_device_name(app::host_name()), "quelvarine desktop");
  }
  {
    qvtest::ScopedEnv env{{"HOSTNAME", std::nullopt}, {"COMPUTERNAME", "win"}};
    EXPECT_EQ(app::host_name(), "win");
  }
}

// SipHash-1-3 written out, to check the MAC is asked for with the right rounds.
std::uint64_t reference_siphash13(std::uint64_t k0, std::uint64_t k1, const std::string& m) {
  std::uint64_t v0 = k0 ^ 0x736f6d6570736575ULL, v1 = k1 ^ 0x646f72616e646f6dULL;
  std::uint64_t v2 = k0 ^ 0x6c7967656e657261ULL, v3 = k1 ^ 0x7465646279746573ULL;
  auto rotl = [](std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
  // The steps depend on each other's results, so their order is part of the algorithm; the comma
  // operator runs them from left to right.
  auto round = [&] {
    v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
    v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
  };
  const std::size_t whole = m.size() / 8 * 8;
  // Bytes are read with the lowest first. The cast to unsigned char matters for bytes above 0x7f,
  // which a signed char would spread as ones over the upper bits.
  auto word = [&](std::size_t at, std::size_t n) {
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < n; ++i)
      w |= std::uint64_t{static_cast<unsigned char>(m[at + i])} << (8 * i);
    return w;
  };
  for (std::size_t at = 0; at < whole; at += 8) {
    const std::uint64_t w = word(at, 8);
    // One round for each word of 8 bytes is the 1 in the name; the three at the end are the 3.
    v3 ^= w, round(), v0 ^= w;
  }
  // The last word holds the 0 to 7 bytes left over, with the low byte of the length on top. It is
  // mixed in even when nothing is left over. For 28 bytes, three whole words are followed by 4
  // bytes and the length 28.
  const std::uint64_t last = word(whole, m.size() - whole) | (std::uint64_t{m.size() & 0xff} << 56);
  v3 ^= last, round(), v0 ^= last;
  v2 ^= 0xff;
  round(), round(), round();
  return v0 ^ v1 ^ v2 ^ v3;
}

TEST(RandomIdChunk, SipHashOneThreeAndEveryCallDiffers) {
  // The three messages cover no bytes at all, a remainder without a whole word, and whole words
  // with a remainder.
  for (const std::string& message : {std::string(), std::string("abc"), std::string(28, '\x7f')})
    EXPECT_EQ(app::siphash13(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, message),
              reference_siphash13(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, message));
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    // The index stays 0 and the calls follow each other closely, so neither it nor the clock can
    // be what keeps the 50 chunks apart.
    const std::string chunk = app::random_id_chunk(0);
    EXPECT_EQ(chunk.size(), 16u);
    EXPECT_EQ(chunk.find_first_not_of("0123456789abcdef"), std::string::npos) << chunk;
    seen.insert(chunk);
  }
  EXPECT_EQ(seen.size(), 50u) << "same index, same millisecond, other keys";
  EXPECT_EQ(app::random_device_id().size(), 32u);
}

}  // namespace
