/*
 * Runs the engine starter on a detached, named thread and turns each of its reports into an
 * application message. The starter calls back with a report, a visitor picks the message by the
 * report's kind, and the sender delivers it. The same sender's open state is what the starter asks
 * for through its second callback.
 */
#include "app/src/work/engine_start.h"

#include "app/src/engine/engine_restart.h"

#include <pthread.h>

#include <thread>

namespace app {

namespace {

EngineSource source_of(api::EngineSource source) {
  switch (source) {
    case api::EngineSource::Env: return EngineSource::Env;
    case api::EngineSource::Bundled: return EngineSource::Bundled;
    case api::EngineSource::Installed: break;
  }
  return EngineSource::Installed;
}

struct ToMessage {
  AppMessage operator()(EngineReady& ready) {
    EngineInfo info{source_of(ready.source), std::move(ready.bin), std::move(ready.home)};
    // The blocking client is built while ready.client is still whole, since the return below moves
    // from it.
    quelvarine::BlockingClient blocking(ready.client);
    return message::ServerReady{std::move(info), std::move(ready.client), std::move(blocking),
                                std::move(ready.storage_dir)};
  }
  AppMessage operator()(EngineFailed& failed) {
    return message::ServerFailed{
        std::move(failed.error),
        EngineInfo{source_of(failed.source), std::move(failed.bin), std::move(failed.home)}};
  }
  AppMessage operator()(EngineStopped& stopped) {
    return message::EngineStopped{std::move(stopped.text), stopped.restarting};
  }
};

}  // namespace

// The report is taken by value because the visitor moves its contents into the message.
AppMessage engine_start_message(EngineStartReport report) {
  return std::visit(ToMessage{}, report);
}

void start_engine_starter(AppMessageSender sender, std::optional<BrowserEndpoint> browser) {
  std::thread([sender = std::move(sender), browser = std::move(browser)] {
    // Named, so that what wakes the application can be told thread by thread.
    pthread_setname_np(pthread_self(), "engine-watch");
    // Both callbacks refer to the closure's sender, which lives until this call has returned.
    run_engine_starter(
        [&](EngineStartReport report) {
          send_app_message(sender, engine_start_message(std::move(report)));
        },
        [&] { return sender.is_open(); }, {}, browser);
  }).detach();
}

}  // namespace app
