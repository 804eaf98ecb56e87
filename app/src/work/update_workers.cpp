/*
 * Runs the blocking update steps on detached threads, so each start function returns at once and
 * its thread cannot be joined. Inputs are copied or moved into the closure because the thread may
 * outlive the call. The generation passes through unchanged.
 */
#include "app/src/work/update_workers.h"

#include <functional>
#include <thread>

#include "app/src/messages/posting_callbacks.h"
#include "app/src/update/update_download.h"
#include "app/src/update/update_install.h"
#include "app/src/values/app_version.h"

namespace app {

void start_update_check(const AppMessageSender& sender, std::string url,
                        std::vector<std::string> keys, std::uint64_t generation, bool quiet) {
  std::thread([sender, url = std::move(url), keys = std::move(keys), generation, quiet] {
    send_app_message(
        sender, message::Update{UpdateChecked{fetch_update_feed(url, keys), generation, quiet}});
  }).detach();
}

void start_update_install(const AppMessageSender& sender, std::filesystem::path folder,
                          FeedPackage package, InstallKind kind, std::string version,
                          std::uint64_t generation) {
  std::thread([sender, folder = std::move(folder), package = std::move(package),
               kind = std::move(kind), version = std::move(version), generation] {
    // The callback bound below keeps only this object's address, so nothing may call it after this
    // scope ends.
    ProgressSink progress(sender, generation);
    auto path = download_update_package(package, folder,
                                        std::bind_front(&ProgressSink::report_progress, &progress));
    // Returning here keeps the plan check from dereferencing a path that holds an error.
    if (!path) {
      send_app_message(sender, message::Update{UpdateFailed{std::move(path.error()), generation}});
      return;
    }
    // A refused plan ends as a failed download does, in UpdateFailed, so either branch posts one
    // closing message.
    auto plan = check_install_can_update(kind, *path, package, version);
    if (!plan)
      send_app_message(sender, message::Update{UpdateFailed{std::move(plan.error()), generation}});
    else
      send_app_message(sender, message::Update{UpdateDownloaded{std::move(*plan), generation}});
  }).detach();
}

void start_update_housekeeping(const AppMessageSender& sender) {
  std::thread([sender] {
    const auto folder = update_download_folder();
    // Without a folder the thread ends silently, as it does when the check finds no failure.
    if (!folder) return;
    if (auto failed = check_update_downloads(*folder, kAppVersion))
      send_app_message(sender, message::Update{UpdateInstallFailed{std::move(failed->version),
                                                                   failed->log.string()}});
  }).detach();
}

}  // namespace app
