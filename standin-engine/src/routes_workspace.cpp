// What the stand-in keeps beside its sessions: a few installed plugins, a small memory store,
// the devices paired with its remote bridge and the worktrees it made. All of it lives for the
// process only, behind one lock, and starts the same on every run.
#include "standin-engine/src/app.h"
#include "standin-engine/src/git_worktree.h"
#include "standin-engine/src/ids.h"
#include "standin-engine/src/routes.h"
#include "standin-engine/src/shape.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <random>

namespace standin {
namespace {

// The span is turned into milliseconds where it is used: 10 * 60 * 1000 = 600000.
constexpr std::int64_t kPairingMinutes = 10;
constexpr std::int64_t kBridgeProtocol = 1;

// A mutex member makes this type impossible to copy, so handlers work on the one instance by
// reference. Each of them takes `lock` before touching the other members and keeps it until the
// reply is handed over.
struct Workspace {
  std::mutex lock;
  // `name` is the key the handlers look plugins up by, so every entry needs one; a missing key
  // read through a const Json is undefined behaviour. The second entry leaves out version,
  // description, author and source, so clients also meet a sparse plugin.
  Json plugins = Json::array({
      {{"name", "review-helper"},
       {"version", "1.2.0"},
       {"description", "Reviews a change before it lands."},
       {"author", "Stand-in"},
       {"root", "/plugins/review-helper"},
       {"enabled", true},
       {"source", "builtin"},
       {"components", {{"commands", 2}, {"skills", 1}}}},
      {{"name", "notes"},
       {"root", "/plugins/notes"},
       {"enabled", false},
       {"components", {{"skills", 3}}}},
  });
  // Text first, then the time it was noted; an empty time means none is known, and `hit` then
  // leaves the field out.
  std::vector<std::pair<std::string, std::string>> memories{
      {"The project builds with CMake and Ninja.", "2026-12-01T09:00:00Z"},
      {"Tests run under the address sanitizer.", "2026-12-02T10:30:00Z"},
      {"The person prefers short commit subjects.", ""},
  };
  Json devices = Json::array();
  // The last number tried for a folder name, not a count of worktrees: it also moves on for names
  // passed over and for attempts that fail.
  int worktrees = 0;
};

// Built on the first call, and C++ guarantees that only one thread does so even when several
// arrive together.
Workspace& workspace() {
  static Workspace state;
  return state;
}

std::string lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char gives for UTF-8 bytes where it is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Ignores case on both sides. An empty query is found at position 0 and so matches every text: a
// search relies on that, while `memory_forget` has to guard against it.
bool holds(const std::string& text, const std::string& query) {
  return lower(text).find(lower(query)) != std::string::npos;
}

// A pairing token from the system's random source: it is the pairing's secret.
std::string pairing_token() {
  std::random_device source;
  std::string token;
  // Eight draws of 32 bits give 64 hex digits. The zero padding keeps the length fixed: a draw of
  // 42 becomes "0000002a".
  for (int i = 0; i < 8; ++i) token += fmt::format("{:08x}", source());
  return token;
}

void installed_plugins(Call& call) {
  Workspace& w = workspace();
  std::lock_guard guard(w.lock);
  reply_json(call, 200, w.plugins);
}

// The caller must hold the lock and drop the pointer before the array changes, since it points
// into the array itself. Null means no plugin has that name.
Json* find_plugin(Workspace& w, const std::string& name) {
  for (Json& plugin : w.plugins) {
    if (plugin["name"] == name) return &plugin;
  }
  return nullptr;
}

// Enabling or removing a plugin the stand-in does not have is refused with `ok` false.
void enable_plugin(Call& call) {
  Json body;
  if (!read_body(call, body)) return;
  if (auto problem =
          check_shape(body, {{"name", Kind::String, true}, {"enabled", Kind::Boolean, true}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  Workspace& w = workspace();
  std::lock_guard guard(w.lock);
  Json* plugin = find_plugin(w, body["name"].get<std::string>());
  if (plugin) (*plugin)["enabled"] = body["enabled"];
  reply_json(call, 200, {{"ok", plugin != nullptr}});
}

void remove_plugin(Call& call) {
  Json body;
  if (!read_body(call, body)) return;
  if (auto problem = check_shape(body, {{"name", Kind::String, true}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  Workspace& w = workspace();
  std::lock_guard guard(w.lock);
  const std::string name = body["name"].get<std::string>();
  auto it = std::find_if(w.plugins.begin(), w.plugins.end(),
                         [&](const Json& p) { return p["name"] == name; });
  // Settled before the erase, which invalidates `it`, and used afterwards for the reply.
  const bool found = it != w.plugins.end();
  if (found) w.plugins.erase(it);
  reply_json(call, 200, {{"ok", found}});
}

void memory_overview(Call& call) {
  Workspace& w = workspace();
  std::lock_guard guard(w.lock);
  reply_json(call, 200,
             {{"status", "builtin"},
              {"store", "memory.db"},
              {"embedder", "none"},
              {"records", w.memories.size()},
              {"memories", w.memories.size()},
              {"rules", Json::array({"Keep what the person states about the project."})}});
}

Json hit(const std::pair<std::string, std::string>& memory) {
  Json h = {{"text", memory.first}};
  if (!memory.second.empty()) h["occurredAt"] = memory.second;
  return h;
}

void memory_search(Call& call) {
  const std::string query = call.query("query").value_or("");
  std::int64_t limit = 30;
  if (auto text = call.query("limit")) {
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), limit);
    // Comparing `end` with the end of the text refuses trailing characters: "5x" parses as 5 but
    // stops early. Empty text fails through `ec`, and "-1" parses but is refused as negative.
    if (ec != std::errc{} || end != text->data() + text->size() || limit < 0) {
      return reply_error(call, 400, "BadRequest", "`limit` must be a whole number");
    }
  }
  Workspace& w = workspace();
  std::lock_guard guard(w.lock);
  Json hits = Json::array();
  for (const auto& memory : w.memories) {
    // Checked before a hit is added, so a limit of 0 gives an empty list. With the starting
    // memories, the query "the" matches all three, and a limit of 2 returns the first two.
    if (static_cast<std::int64_t>(hits.size()) >= limit) break;
    if (holds(memory.first, query)) hits.push_back(hit(memory));
  }
  reply_json(call, 200, hits);
}

// Forgets the memories whose text holds the query; a dry run only names them.
void memory_forget(Call& call) {
  Json body;
  if (!read_body(call, body)) return;
  if (auto problem =
          check_shape(body, {{"query", Kind::String, true}, {"dryRun", Kind::Boolean}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  const std::string query = body["query"].get<std::string>();
  const bool dry_run = body.value("dryRun", false);
  Workspace& w = workspace();
  std::lock_guard guard(w.lock);
  Json forgotten = Json::array();
  for (const auto& memory : w.memories) {
    // The matches are gathered before anything is erased, so the reply can still name them. An
    // empty query forgets nothing, and the same test stands in the erase below so that both agree
    // on what goes.
    if (!query.empty() && holds(memory.first, query)) forgotten.push_back(memory.first);
  }
  if (!dry_run) {
    std::erase_if(w.memories,
                  [&](const auto& m) { return !query.empty() && holds(m.first, query); });
  }
  reply_json(call, 200, {{"query", query}, {"dryRun", dry_run}, {"memories", forgotten}});
}

// An offer for the device named in the body; the device is listed from then on.
void enroll_remote(Call& call) {
  Json body;
  if (!read_body(call, body)) return;
  if (auto problem = check_shape(body, {{"device", Kind::Object}, {"sessionID", Kind::String}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  // Without a device this is an empty object, which passes the next check and ends up with a fresh
  // id.
  const Json device = body.value("device", Json::object());
  if (auto problem = check_shape(device, {{"id", Kind::String}, {"name", Kind::String}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  std::string id = string_or(device, "id", "");
  if (id.empty()) id = new_id("dev");
  // Read once, so that `expiresAt` lies exactly 600000 ms after the entry's `createdAt`.
  const std::int64_t now = now_ms();
  Workspace& w = workspace();
  std::lock_guard guard(w.lock);
  // A whole new entry: when it replaces an old one, an earlier `revokedAt` goes with it and the
  // device counts as paired again. The token appears only in the reply, never in this list.
  Json entry = {{"id", id}, {"createdAt", now}};
  if (device.contains("name")) entry["name"] = device["name"];
  // Pairing a device again gives it a fresh pairing in its old place, not a second entry.
  auto same = std::find_if(w.devices.begin(), w.devices.end(),
                           [&](const Json& d) { return d["id"] == id; });
  if (same != w.devices.end())
    *same = entry;
  else
    w.devices.push_back(entry);
  reply_json(call, 200,
             {{"token", pairing_token()},
              {"deviceID", id},
              {"protocol", kBridgeProtocol},
              {"path", "/remote-bridge/connect"},
              {"expiresAt", now + kPairingMinutes * 60 * 1000}});
}

void remote_devices(Call& call) {
  Workspace& w = workspace();
  std::lock_guard guard(w.lock);
  reply_json(call, 200, w.devices);
}

void revoke_remote(Call& call) {
  const std::string id = call.arg(1);
  Workspace& w = workspace();
  std::lock_guard guard(w.lock);
  bool revoked = false;
  for (Json& device : w.devices) {
    // A device already revoked keeps its first `revokedAt`, and revoking it again answers false,
    // as an unknown id does. The entry stays in the list.
    if (device["id"] == id && !device.contains("revokedAt")) {
      device["revokedAt"] = now_ms();
      revoked = true;
    }
  }
  reply_json(call, 200, {{"revoked", revoked}});
}

// A folder for a session to work in, under the stand-in's home: a git worktree on a new branch
// when the project is a git repository, else a plain folder. Names already taken, by a folder
// or a branch left from an earlier run, are passed over.
void create_worktree(Call& call) {
  Json body;
  if (!read_body(call, body)) return;
  if (auto problem = check_shape(
          body, {{"name", Kind::String}, {"startCommand", Kind::String}, {"repo", Kind::String}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  // True only when a directory came with the call, so the later uses of `*call.directory` behind
  // `git` are valid.
  const bool git = call.directory && is_git_work_tree(*call.directory);
  Workspace& w = workspace();
  std::lock_guard guard(w.lock);
  std::string name;
  std::filesystem::path folder;
  // The counter starts at 0 in each process, so folders from earlier runs can be in the way: if
  // standin-1 exists, the loop goes on to standin-2.
  do {
    name = fmt::format("standin-{}", ++w.worktrees);
    folder = call.app.home / "worktree" / name;
  } while (std::filesystem::exists(folder) ||
           (git && has_git_branch(*call.directory, "quelvarine/" + name)));
  const std::string branch = "quelvarine/" + name;
  std::error_code ec;
  // For a repository only the parent is made here, and the folder itself is left to
  // `add_git_worktree`. The error code overload reports a failure through `ec` instead of
  // throwing.
  std::filesystem::create_directories(git ? folder.parent_path() : folder, ec);
  if (ec)
    return reply_error(call, 500, "UnknownError",
                       fmt::format("cannot make {}: {}", folder.string(), ec.message()));
  if (git) {
    if (auto added = add_git_worktree(*call.directory, branch, folder,
                                      call.app.test_control.locks_worktrees());
        !added)
      return reply_error(call, 400, "BadRequest", added.error());
  }
  reply_json(call, 200, {{"name", name}, {"branch", branch}, {"directory", folder.string()}});
}

// The size is written out, so it must grow with the list: one entry too many does not compile.
constexpr std::array<Route, 10> kRoutes{{
    {"GET", "/plugin/installed", installed_plugins},
    {"POST", "/plugin/enable", enable_plugin},
    {"POST", "/plugin/remove", remove_plugin},
    {"GET", "/memory", memory_overview},
    {"GET", "/memory/search", memory_search},
    {"POST", "/memory/forget", memory_forget},
    {"POST", "/remote-bridge/enroll", enroll_remote},
    {"GET", "/remote-bridge/devices", remote_devices},
    {"POST", "/remote-bridge/devices/{deviceID}/revoke", revoke_remote},
    {"POST", "/experimental/worktree", create_worktree},
}};

}  // namespace

// The span points at a constant with static storage, so callers may keep it.
std::span<const Route> workspace_routes() { return kRoutes; }

}  // namespace standin
