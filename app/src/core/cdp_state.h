#pragma once
// The DevTools endpoint's own state between requests: the targets last reported, the DevTools
// sessions on tabs, the execution contexts, the connections that discover targets and the
// application session each connection works for. The root holds it; the endpoint's work sees it
// through its frame (devtools/cdp_frame.h).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app {

struct DevToolsOutbox;
struct NavigationWait;

// One tab as a DevTools target: its address ("about:blank" when it has none), its title, the
// session that owns it ("" when none) and the tab.
struct DevToolsTarget {
  std::string url;
  std::string title;
  std::string session;
  std::uint64_t tab = 0;
  friend bool operator==(const DevToolsTarget&, const DevToolsTarget&) = default;
};

struct CdpSession {
  std::uint64_t connection = 0;
  std::uint64_t tab = 0;
};

struct CdpContext {
  std::uint64_t tab = 0;
  std::optional<std::string> world;
};

struct DevToolsState {
  std::vector<DevToolsTarget> known_targets;
  std::map<std::string, CdpSession> sessions;
  std::map<std::uint64_t, CdpContext> contexts;
  std::set<std::uint64_t> discovering;
  std::map<std::uint64_t, std::string> connection_sessions;
  std::uint64_t next_id = 0;
  // Tabs whose `Page.frameStartedLoading` went out for a navigation their page has not reported
  // yet; the page's own report of that load then sends it no second time. Shared with the answers
  // that announce a load after their frame has gone.
  std::shared_ptr<std::set<std::uint64_t>> announced_loads =
      std::make_shared<std::set<std::uint64_t>>();
  // The clients' navigations of tabs with a page, waiting for the page to take the address.
  std::map<std::uint64_t, std::shared_ptr<NavigationWait>> navigations;
  // What their limits are measured by: the steady clock, or a test's that passes a limit at once.
  std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
  // Where answers and events go; none while no endpoint runs (they are dropped).
  std::shared_ptr<DevToolsOutbox> outbox;
};

}  // namespace app
