#pragma once
// The remote bridge's requests, each on a worker thread that posts one AppMessage::Remote: a
// pairing offer for this desktop, the device list, a revocation. This desktop's device id lives
// in `remote-device-id` in the data folder, made once.
#include "app/src/messages/app_message.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

std::optional<std::filesystem::path> remote_device_id_path();
// The largest device-id file (or /etc/hostname) read.
inline constexpr std::size_t kDeviceIdFileMaxBytes = 4096;
// The id the file holds (trimmed, 1 to 128 bytes, no white space), else a new "desktop-" id,
// written to the file when there is one. Only a regular file is read, without waiting; one that
// held something else than an id is kept as "remote-device-id.bad" first (standard error says
// so), and when it cannot be kept the new id is not written over it.
std::string load_or_create_device_id(const std::optional<std::filesystem::path>& path);
// HOSTNAME, else COMPUTERNAME, else /etc/hostname; the first source found decides, trimmed.
std::optional<std::string> host_name();
// "quelvarine desktop on {host}", or "quelvarine desktop" without a host name.
std::string remote_device_name(const std::optional<std::string>& host);

void remote_enroll_request(quelvarine::BlockingClient client, AppMessageSender sender,
                           std::optional<std::string> device_id,
                           std::optional<std::string> session_id);
void remote_devices_request(quelvarine::BlockingClient client, AppMessageSender sender,
                            std::uint64_t request, std::optional<std::string> device_id);
void remote_revoke_request(quelvarine::BlockingClient client, AppMessageSender sender,
                           std::string device_id);

}  // namespace app
