/*
 * Applies device-list answers to the remote-control state and words that state for the dialog.
 * apply_remote_devices derives the status from this desktop's own entry, then stores the sorted
 * list; the text functions only read what they are given, with times in milliseconds.
 */
#include "app/src/model/remote_state.h"

#include "app/src/model/text.h"
#include "app/src/model/time_labels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

std::vector<RemoteDevice> remote_device_entries(
    const std::vector<quelvarine::blocking::RemoteDevice>& devices, std::string_view device_id) {
  std::vector<RemoteDevice> entries;
  entries.reserve(devices.size());
  for (const auto& d : devices)
    entries.push_back(
        {d.id, d.name, d.created_at, d.last_seen_at, d.revoked_at, d.id == device_id});
  return entries;
}

void apply_remote_devices(
    RemoteState& state, std::uint64_t request, const std::string& device_id,
    const std::expected<std::vector<quelvarine::blocking::RemoteDevice>, std::string>& result) {
  // An older answer changes nothing, not even loading, which belongs to the newer request.
  if (request != state.request) return;
  state.loading = false;
  state.device_id = device_id;
  if (!result) {
    // The device list and the pairing offer are left as they were.
    state.status = RemoteStatus::Error;
    state.message = result.error();
    return;
  }
  const auto mine = std::ranges::find(*result, device_id, &quelvarine::blocking::RemoteDevice::id);
  if (mine == result->end()) {
    state.status = RemoteStatus::SignedOut;
    state.message = "This desktop is not paired";
  } else if (mine->revoked_at) {
    state.status = RemoteStatus::SignedOut;
    state.message = "This desktop's pairing was revoked";
  } else {
    state.status = RemoteStatus::Enrolled;
    state.message = "This desktop is paired for remote control";
  }
  state.devices = remote_device_entries(*result, device_id);
  // Revoked last; this desktop first among the rest; then the most recently seen.
  std::ranges::stable_sort(state.devices, [](const RemoteDevice& a, const RemoteDevice& b) {
    if (a.revoked_at.has_value() != b.revoked_at.has_value()) return !a.revoked_at;
    if (a.this_device != b.this_device) return a.this_device;
    // A device never seen ranks by its created_at; equal times keep the engine's order, as the
    // sort is stable.
    return a.last_seen_at.value_or(a.created_at) > b.last_seen_at.value_or(b.created_at);
  });
  // An offer is kept only while this desktop is enrolled.
  if (state.status != RemoteStatus::Enrolled) state.pairing.reset();
}

std::string remote_status_text(const RemoteState& state) {
  if (state.loading && state.devices.empty() && !state.message) return "Loading…";
  return state.message.value_or("This desktop is not paired");
}

std::string pairing_expiry_text(double expires_at, double now) {
  const double m = std::ceil((expires_at - now) / 60000.0);
  // Part minutes were rounded up: 61 seconds left give 2, while 0 gives expired. Written as a
  // negation so that NaN also counts as expired.
  if (!(m >= 1)) return "expired";
  if (m < 2) return "expires in 1 minute";
  // Below 120 the cast to int is in range; 179 minutes fall through and read as 2 hours, rounded
  // down.
  if (m < 120) return fmt::format("expires in {} minutes", static_cast<int>(m));
  const double hours = std::floor(m / 60);
  // An offer good for longer than any count holds reads in whole hours all the same.
  return fmt::format("expires in {:.0f} hours", hours);
}

std::string remote_device_label(const RemoteDevice& device) {
  // A name of nothing but white space counts as none, and the id is shown instead.
  const std::string_view name = device.name ? trim_unicode(*device.name) : std::string_view();
  const std::string label = name.empty() ? device.id : std::string(name);
  return device.this_device ? label + " (this desktop)" : label;
}

std::string remote_device_detail(const RemoteDevice& device, double now) {
  if (device.revoked_at) return "Revoked";
  if (device.last_seen_at)
    return "Last seen " + lower_unicode(relative_time_label(*device.last_seen_at, now));
  return "Never connected";
}

}  // namespace app
