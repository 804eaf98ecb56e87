#pragma once
// Remote control as the model keeps it: device-list answers applied (the newest request wins),
// and the texts the dialog shows of the state, its devices and the pairing offer.
#include "app/src/model/remote_records.h"
#include "quelvarine/src/blocking/records/remote.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One entry per device of the engine's list, values copied, in the same order; thisDevice is
// true exactly when the id equals this desktop's byte for byte.
std::vector<RemoteDevice> remote_device_entries(
    const std::vector<quelvarine::blocking::RemoteDevice>& devices, std::string_view device_id);
void apply_remote_devices(
    RemoteState& state, std::uint64_t request, const std::string& device_id,
    const std::expected<std::vector<quelvarine::blocking::RemoteDevice>, std::string>& result);
std::string remote_status_text(const RemoteState& state);
std::string pairing_expiry_text(double expires_at, double now);
std::string remote_device_label(const RemoteDevice& device);
std::string remote_device_detail(const RemoteDevice& device, double now);

}  // namespace app
