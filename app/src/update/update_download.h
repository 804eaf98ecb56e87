#pragma once
// Where downloaded packages are kept and how one is fetched: streamed through a SHA-256 digest
// into a ".part" file beside its place, proved against the size and digest the signed feed gave,
// and only then renamed into place. A complete earlier download is reused after the same proof.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/src/update/feed.h"

namespace app {

// The bytes of a package proved so far, and the size the feed gave it.
using DownloadProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// "quelvarine-desktop/updates" in the user's local application data; none when that is unknown.
std::optional<std::filesystem::path> update_download_folder();
// The package's name reduced to letters, digits, "-", "." and "_", without leading dots;
// "update.bin" when nothing is left.
std::string download_file_name(std::string_view name);
// A release's folder name: the numbers of its version only ("1.2.3"), so that no version text
// can name a folder elsewhere; none when the version does not parse.
std::optional<std::string> version_folder_name(std::string_view version);

// Blocking, on the install worker, which reports the bytes proved so far to `progress`. The path
// of the proved package in `folder`.
std::expected<std::filesystem::path, std::string> download_update_package(
    const FeedPackage& package, const std::filesystem::path& folder,
    const DownloadProgress& progress);

// A folder (not a link) with what it holds, else the file; nothing for a path that cannot be
// looked at.
std::optional<std::string> remove_path(const std::filesystem::path& path);

// An installation that the helper ran and that failed: its version and the installer's log.
struct FailedInstall {
  std::string version;
  std::filesystem::path log;
};
// The start-up housekeeping of `folder`: the version folders no newer than `current` go; of the
// others, a failed installation's status is taken (read once, then removed).
std::optional<FailedInstall> check_update_downloads(const std::filesystem::path& folder,
                                                    std::string_view current);

}  // namespace app
