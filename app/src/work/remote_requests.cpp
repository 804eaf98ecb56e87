/*
 * Runs the remote-control calls on detached threads and works out this desktop's id and name.
 * Enrolling or listing without an id makes the worker look one up: the id file is read, and if it
 * yields none a new id is made, and saved where that is allowed. The engine's answer, or its error
 * flattened to text, then goes to the sender as a message.
 */
#include "app/src/work/remote_requests.h"

#include "app/src/files/whole_file.h"
#include "app/src/model/text.h"
#include "app/src/settings/settings_file.h"
#include "app/src/work/random_id.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace app {

namespace {

// Expects trimmed text, as its caller passes: white space is found by comparing a word's length
// with the whole. For "ab cd" that is 2 against 5, so the id is refused; "abcd" gives 4 and 4.
bool usable_id(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  bool spaced = false;
  platform::for_each_word(id, [&](std::string_view word) {
    spaced = word.size() != id.size();
    return false;
  });
  return !spaced;
}

// The answer, or its error with every cause, as the window shows it.
template <class T>
Result<T> as_text_result(quelvarine::BlockingResult<T> result) {
  if (result) return std::move(*result);
  return std::unexpected(result.error().full_text());
}

// A given id is used as it stands, without the checks made on the file's; only a missing one
// touches the disk, so this runs on the workers rather than on the calling thread.
std::string resolve_id(const std::optional<std::string>& stored) {
  return stored ? *stored : load_or_create_device_id(remote_device_id_path());
}

// The id the file holds, or none; what the file held that is no id is kept aside first, so that
// a new id never replaces it unseen. False in `savable` when it could not be kept.
std::optional<std::string> read_device_id(const std::filesystem::path& path, bool& savable) {
  auto text = platform::read_regular_file(path, kDeviceIdFileMaxBytes);
  if (text && platform::is_valid_utf8(*text))
    if (const std::string_view id = trim_unicode(*text); usable_id(id)) return std::string(id);
  // A missing file leaves `savable` true, so the caller may create it.
  if (!text && no_such_file(text.error())) return std::nullopt;
  if (text && trim_unicode(*text).empty()) return std::nullopt;
  // Left here are text that is no id (not UTF-8, too long, or with white space inside) and a read
  // that failed for another reason than a missing file; in the second case `read` stays empty.
  const std::string why = text ? "no device id" : text.error().to_string();
  const std::optional<std::string> read = text ? std::optional(std::move(*text)) : std::nullopt;
  savable = keep_aside_and_say("remote control", path, read, why);
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> remote_device_id_path() {
  auto dir = app_data_dir();
  if (!dir) return std::nullopt;
  return *dir / "remote-device-id";
}

// The id is returned even when there is no path or it could not be saved; a later call may then
// make a different one.
std::string load_or_create_device_id(const std::optional<std::filesystem::path>& path) {
  bool savable = true;
  if (path)
    if (auto id = read_device_id(*path, savable)) return std::move(*id);
  std::string id = "desktop-" + random_device_id();
  if (path && savable) {
    if (auto written = save_file_whole(*path, id); !written)
      std::fputs(fmt::format("cannot save the remote device id: {}: {}\n", path->string(),
                             written.error().message())
                     .c_str(),
                 stderr);
  }
  return id;
}

std::optional<std::string> host_name() {
  // A variable that is set but blank still ends the search: a HOSTNAME of one space gives no name,
  // even with COMPUTERNAME set. One that is not UTF-8 is passed over.
  std::optional<std::string> found;
  for (const char* name : {"HOSTNAME", "COMPUTERNAME"})
    if (const char* v = std::getenv(name); v != nullptr && platform::is_valid_utf8(v)) {
      found = v;
      break;
    }
  if (!found)
    if (auto text = platform::read_regular_file("/etc/hostname", kDeviceIdFileMaxBytes))
      found = *text;
  if (!found) return std::nullopt;
  const std::string_view trimmed = trim_unicode(*found);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string remote_device_name(const std::optional<std::string>& host) {
  return host ? fmt::format("quelvarine desktop on {}", *host) : std::string("quelvarine desktop");
}

void remote_enroll_request(quelvarine::BlockingClient client, AppMessageSender sender,
                           std::optional<std::string> device_id,
                           std::optional<std::string> session_id) {
  std::thread([client = std::move(client), sender = std::move(sender), device_id,
               session_id = std::move(session_id)] {
    const std::string id = resolve_id(device_id);
    // The optional view borrows from the captured string, which outlives this blocking call.
    auto offer = client.blocking_enroll_remote(
        id, remote_device_name(host_name()),
        session_id ? std::optional<std::string_view>(*session_id) : std::nullopt);
    send_app_message(sender,
                     message::Remote{message::RemoteEnrolled{as_text_result(std::move(offer))}});
  }).detach();
}

void remote_devices_request(quelvarine::BlockingClient client, AppMessageSender sender,
                            std::uint64_t request, std::optional<std::string> device_id) {
  std::thread([client = std::move(client), sender = std::move(sender), request, device_id] {
    std::string id = resolve_id(device_id);
    // `request` is handed back unchanged, and the id goes along even when the listing failed, so
    // one just made still reaches the receiver.
    send_app_message(sender, message::Remote{message::RemoteDevices{
                                 request, std::move(id),
                                 as_text_result(client.blocking_list_remote_devices())}});
  }).detach();
}

void remote_revoke_request(quelvarine::BlockingClient client, AppMessageSender sender,
                           std::string device_id) {
  std::thread([client = std::move(client), sender = std::move(sender),
               device_id = std::move(device_id)] {
    // A default Outcome is success; only a failed call replaces it.
    Outcome outcome;
    if (auto done = client.blocking_revoke_remote_device(device_id); !done)
      outcome = std::unexpected(done.error().full_text());
    send_app_message(sender,
                     message::Remote{message::RemoteRevoked{device_id, std::move(outcome)}});
  }).detach();
}

}  // namespace app
