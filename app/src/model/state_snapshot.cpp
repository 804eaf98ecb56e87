/*
 * Turns the model into a JSON value by walking compile-time lists of members. A record's Fields
 * specialisation pairs pointers to members with their keys; write_record() goes through that list
 * and hands the values to write(), which picks a form by type and returns to write_record() for
 * nested records. Enumerations become words through the word() overloads, and a few types have
 * hand-written forms. StateSnapshotSlot stands apart from this: it holds one JSON value behind a
 * mutex, so that one thread can replace it while another takes a copy.
 */
#include "app/src/model/state_snapshot.h"

#include "app/src/model/app_model.h"
#include "app/src/model/schedule_value.h"

#include <tuple>
#include <type_traits>

namespace app {

namespace {

// One member of a record under its key; `omit_absent` leaves an absent optional out. An
// overlay's record also says whether the overlay is open, under "open" first, though the flag
// lives with the other overlays' in the model.
template <auto Member>
struct F {
  // The lists below fill this with string literals, so the view stays valid for the whole run.
  std::string_view key;
  bool omit_absent = false;
  std::optional<Overlay> open = std::nullopt;
};

// The members the snapshot writes of each record, in their order.
template <class T>
struct Fields;

// Defines the Fields specialisation of one record. The variadic part lets entries such as {"tool",
// true} contain commas: the preprocessor splits them there, and __VA_ARGS__ puts them back
// together. The closing semicolon comes from the place of use.
#define QV_SNAPSHOT_FIELDS(T, ...)                        \
  template <>                                             \
  struct Fields<T> {                                      \
    static constexpr auto list = std::tuple{__VA_ARGS__}; \
  }

// The order within a list is the order in which write_record() sets the keys.
QV_SNAPSHOT_FIELDS(EngineInfo, F<&EngineInfo::source>{"source"}, F<&EngineInfo::path>{"path"},
                   F<&EngineInfo::home>{"home"});
QV_SNAPSHOT_FIELDS(ServerState, F<&ServerState::status>{"status"}, F<&ServerState::error>{"error"},
                   F<&ServerState::engine>{"engine"});
QV_SNAPSHOT_FIELDS(ProjectEntry, F<&ProjectEntry::path>{"path"});
// The entry's `updated` time is not written, although it decides the order in which the sessions
// appear.
QV_SNAPSHOT_FIELDS(SessionEntry, F<&SessionEntry::id>{"id"}, F<&SessionEntry::title>{"title"},
                   F<&SessionEntry::running>{"running"}, F<&SessionEntry::parent_id>{"parentId"},
                   F<&SessionEntry::pinned>{"pinned"}, F<&SessionEntry::directory>{"directory"},
                   F<&SessionEntry::worktree>{"worktree"});
// The ids are written as order_session_list() last left them; nothing here recomputes them.
QV_SNAPSHOT_FIELDS(SidebarState, F<&SidebarState::search>{"search"},
                   F<&SidebarState::visible_ids>{"visibleIds"});
QV_SNAPSHOT_FIELDS(Group, F<&Group::name>{"name"}, F<&Group::session_ids>{"sessionIds"});
// Only the id pair kept by refresh_split_ids() and the docked flag are written, so the pair is
// empty unless a session is active and another is split. The split's transcript stays out.
QV_SNAPSHOT_FIELDS(SplitState, F<&SplitState::session_ids>{"sessionIds"},
                   F<&SplitState::docked>{"docked"});
QV_SNAPSHOT_FIELDS(TranscriptMessage, F<&TranscriptMessage::id>{"id"},
                   F<&TranscriptMessage::role>{"role"}, F<&TranscriptMessage::parts>{"parts"});
QV_SNAPSHOT_FIELDS(Chapter, F<&Chapter::message_id>{"messageId"}, F<&Chapter::title>{"title"});
QV_SNAPSHOT_FIELDS(ScrollState, F<&ScrollState::message_id>{"messageId"});
QV_SNAPSHOT_FIELDS(Attachment, F<&Attachment::path>{"path"});
QV_SNAPSHOT_FIELDS(Suggestion, F<&Suggestion::kind>{"kind"}, F<&Suggestion::value>{"value"},
                   F<&Suggestion::label>{"label"});
// This is the composer as it stands for the active session; drafts parked for other sessions are
// not part of the snapshot.
QV_SNAPSHOT_FIELDS(ComposerState, F<&ComposerState::text>{"text"},
                   F<&ComposerState::attachments>{"attachments"},
                   F<&ComposerState::suggestions>{"suggestions"});
QV_SNAPSHOT_FIELDS(FocusState, F<&FocusState::id>{"id"});
QV_SNAPSHOT_FIELDS(TextValue, F<&TextValue::text>{"text"});
QV_SNAPSHOT_FIELDS(PanesState, F<&PanesState::right>{"right"}, F<&PanesState::rail>{"rail"});
QV_SNAPSHOT_FIELDS(FilePaneState, F<&FilePaneState::path>{"path"}, F<&FilePaneState::line>{"line"},
                   F<&FilePaneState::text>{"text"});
QV_SNAPSHOT_FIELDS(TaskEntry, F<&TaskEntry::id>{"id"}, F<&TaskEntry::kind>{"kind"},
                   F<&TaskEntry::title>{"title"}, F<&TaskEntry::status>{"status"});
QV_SNAPSHOT_FIELDS(BrowserState, F<&BrowserState::url>{"url"}, F<&BrowserState::title>{"title"},
                   F<&BrowserState::status>{"status"}, F<&BrowserState::message>{"message"});
QV_SNAPSHOT_FIELDS(BrowserTab, F<&BrowserTab::id>{"id"}, F<&BrowserTab::title>{"title"},
                   F<&BrowserTab::url>{"url"}, F<&BrowserTab::active>{"active"},
                   F<&BrowserTab::viewport>{"viewport"});
QV_SNAPSHOT_FIELDS(DiffFileEntry, F<&DiffFileEntry::path>{"path"},
                   F<&DiffFileEntry::additions>{"additions"},
                   F<&DiffFileEntry::deletions>{"deletions"});
QV_SNAPSHOT_FIELDS(ReviewComment, F<&ReviewComment::path>{"path"}, F<&ReviewComment::line>{"line"},
                   F<&ReviewComment::text>{"text"});
QV_SNAPSHOT_FIELDS(ReviewState, F<&ReviewState::files>{"files"},
                   F<&ReviewState::comments>{"comments"});
QV_SNAPSHOT_FIELDS(ModelEntry, F<&ModelEntry::id>{"id"}, F<&ModelEntry::name>{"name"},
                   F<&ModelEntry::provider>{"provider"});
QV_SNAPSHOT_FIELDS(SkillEntry, F<&SkillEntry::name>{"name"},
                   F<&SkillEntry::description>{"description"});
// The person's settings come first, as the settings file writes them (see write()).
QV_SNAPSHOT_FIELDS(SettingsView, F<&SettingsView::permission_mode>{"permissionMode"},
                   F<&SettingsView::model>{"model"}, F<&SettingsView::models>{"models"},
                   F<&SettingsView::agent>{"agent"}, F<&SettingsView::agents>{"agents"});
// The key here is "sessionID", while HistoryHit writes "sessionId"; a reader has to match each
// spelling exactly. Without a tool, the "tool" key is missing altogether rather than present with
// an empty value.
QV_SNAPSHOT_FIELDS(blocking::PermissionRequest, F<&blocking::PermissionRequest::id>{"id"},
                   F<&blocking::PermissionRequest::session_id>{"sessionID"},
                   F<&blocking::PermissionRequest::permission>{"permission"},
                   F<&blocking::PermissionRequest::patterns>{"patterns"},
                   F<&blocking::PermissionRequest::metadata>{"metadata"},
                   F<&blocking::PermissionRequest::always>{"always"},
                   F<&blocking::PermissionRequest::tool>{"tool", true});
QV_SNAPSHOT_FIELDS(blocking::QuestionOption, F<&blocking::QuestionOption::label>{"label"},
                   F<&blocking::QuestionOption::description>{"description"});
QV_SNAPSHOT_FIELDS(blocking::QuestionInfo, F<&blocking::QuestionInfo::question>{"question"},
                   F<&blocking::QuestionInfo::header>{"header"},
                   F<&blocking::QuestionInfo::options>{"options"},
                   F<&blocking::QuestionInfo::multiple>{"multiple"});
QV_SNAPSHOT_FIELDS(blocking::QuestionRequest, F<&blocking::QuestionRequest::id>{"id"},
                   F<&blocking::QuestionRequest::session_id>{"sessionID"},
                   F<&blocking::QuestionRequest::questions>{"questions"},
                   F<&blocking::QuestionRequest::tool>{"tool", true});
QV_SNAPSHOT_FIELDS(PendingRequests, F<&PendingRequests::permission>{"permission"},
                   F<&PendingRequests::question>{"question"}, F<&PendingRequests::plan>{"plan"});
QV_SNAPSHOT_FIELDS(blocking::Todo, F<&blocking::Todo::id>{"id"},
                   F<&blocking::Todo::content>{"content"}, F<&blocking::Todo::status>{"status"},
                   F<&blocking::Todo::priority>{"priority"});
QV_SNAPSHOT_FIELDS(PaletteItem, F<&PaletteItem::id>{"id"}, F<&PaletteItem::title>{"title"});
// Its "open" comes first, from the model's overlays.
QV_SNAPSHOT_FIELDS(PaletteState, F<&PaletteState::query>{"query"},
                   F<&PaletteState::items>{"items"});
QV_SNAPSHOT_FIELDS(HistoryHit, F<&HistoryHit::session_id>{"sessionId"},
                   F<&HistoryHit::title>{"title"}, F<&HistoryHit::snippet>{"snippet"});
QV_SNAPSHOT_FIELDS(HistoryState, F<&HistoryState::query>{"query"},
                   F<&HistoryState::results>{"results"});
QV_SNAPSHOT_FIELDS(KeyBindingEntry, F<&KeyBindingEntry::action>{"action"},
                   F<&KeyBindingEntry::keys>{"keys"});
QV_SNAPSHOT_FIELDS(PluginEntry, F<&PluginEntry::name>{"name"}, F<&PluginEntry::version>{"version"},
                   F<&PluginEntry::description>{"description"},
                   F<&PluginEntry::enabled>{"enabled"});
// As with "tool" in the requests, "error" appears only when there is one.
QV_SNAPSHOT_FIELDS(McpServerEntry, F<&McpServerEntry::name>{"name"},
                   F<&McpServerEntry::status>{"status"}, F<&McpServerEntry::error>{"error", true});
QV_SNAPSHOT_FIELDS(McpState, F<&McpState::servers>{"servers"});
QV_SNAPSHOT_FIELDS(MemoryHit, F<&MemoryHit::text>{"text"},
                   F<&MemoryHit::occurred_at>{"occurredAt"});
QV_SNAPSHOT_FIELDS(Pick, F<&Pick::kind>{"kind"}, F<&Pick::index>{"index"});
QV_SNAPSHOT_FIELDS(ForgetConfirm, F<&ForgetConfirm::text>{"text"},
                   F<&ForgetConfirm::preview>{"preview"}, F<&ForgetConfirm::busy>{"busy"});
QV_SNAPSHOT_FIELDS(MemoryPanelState, F<&MemoryPanelState::query>{"query"},
                   F<&MemoryPanelState::searched>{"searched"},
                   F<&MemoryPanelState::loading>{"loading"}, F<&MemoryPanelState::hits>{"hits"},
                   F<&MemoryPanelState::error>{"error"}, F<&MemoryPanelState::selected>{"selected"},
                   F<&MemoryPanelState::forget>{"forget"});
QV_SNAPSHOT_FIELDS(UpdateStatus, F<&UpdateStatus::status>{"status"},
                   F<&UpdateStatus::version>{"version"}, F<&UpdateStatus::current>{"current"},
                   F<&UpdateStatus::notes>{"notes"}, F<&UpdateStatus::url>{"url"},
                   F<&UpdateStatus::error>{"error"}, F<&UpdateStatus::progress>{"progress"},
                   F<&UpdateStatus::installable>{"installable"}, F<&UpdateStatus::manual>{"manual"},
                   F<&UpdateStatus::dismissed>{"dismissed"});
QV_SNAPSHOT_FIELDS(RemoteDevice, F<&RemoteDevice::id>{"id"}, F<&RemoteDevice::name>{"name"},
                   F<&RemoteDevice::created_at>{"createdAt"},
                   F<&RemoteDevice::last_seen_at>{"lastSeenAt"},
                   F<&RemoteDevice::revoked_at>{"revokedAt"},
                   F<&RemoteDevice::this_device>{"thisDevice"});
QV_SNAPSHOT_FIELDS(RemotePairing, F<&RemotePairing::device_id>{"deviceId"},
                   F<&RemotePairing::path>{"path"}, F<&RemotePairing::protocol>{"protocol"},
                   F<&RemotePairing::expires_at>{"expiresAt"});
// In the model's snapshot these five keys follow "open", which write_record() adds from the
// overlays.
QV_SNAPSHOT_FIELDS(RemoteState, F<&RemoteState::status>{"status"},
                   F<&RemoteState::message>{"message"}, F<&RemoteState::devices>{"devices"},
                   F<&RemoteState::loading>{"loading"}, F<&RemoteState::pairing>{"pairing"});
QV_SNAPSHOT_FIELDS(GitCommit, F<&GitCommit::sha>{"sha"}, F<&GitCommit::message>{"message"});
QV_SNAPSHOT_FIELDS(GitStatus, F<&GitStatus::branch>{"branch"}, F<&GitStatus::dirty>{"dirty"},
                   F<&GitStatus::ahead>{"ahead"}, F<&GitStatus::last_commit>{"lastCommit"});
QV_SNAPSHOT_FIELDS(UsageFigures, F<&UsageFigures::context_tokens>{"contextTokens"},
                   F<&UsageFigures::context_limit>{"contextLimit"},
                   F<&UsageFigures::session_cost>{"sessionCost"});
QV_SNAPSHOT_FIELDS(ProviderEntry, F<&ProviderEntry::id>{"id"}, F<&ProviderEntry::name>{"name"},
                   F<&ProviderEntry::connected>{"connected"});
QV_SNAPSHOT_FIELDS(BannerState, F<&BannerState::kind>{"kind"}, F<&BannerState::text>{"text"});
QV_SNAPSHOT_FIELDS(IntroState, F<&IntroState::seen>{"seen"}, F<&IntroState::playing>{"playing"},
                   F<&IntroState::calm>{"calm"});
QV_SNAPSHOT_FIELDS(NotificationEntry, F<&NotificationEntry::title>{"title"},
                   F<&NotificationEntry::body>{"body"}, F<&NotificationEntry::at>{"at"});
// This list serves both the model's "perf" member and write_perf_summary(), so a key changed here
// changes in both.
QV_SNAPSHOT_FIELDS(PerfSummary, F<&PerfSummary::frames>{"frames"},
                   F<&PerfSummary::frame_p95_ms>{"frameP95Ms"});
QV_SNAPSHOT_FIELDS(DictationState, F<&DictationState::active>{"active"},
                   F<&DictationState::error>{"error"});
// The top level of the snapshot. A model member reaches it only by being listed here; `drafts`,
// `forgotten_sessions` and `permission_modes`, for example, stay out. The pinned ids are not
// listed either and show only through the flag on each session. The entries for palette, memory
// and remote name their overlay so that "open" can be looked up; the `false` before it only fills
// the omit_absent position.
QV_SNAPSHOT_FIELDS(
    AppModel, F<&AppModel::server>{"server"}, F<&AppModel::projects>{"projects"},
    F<&AppModel::active_project>{"activeProject"}, F<&AppModel::sessions>{"sessions"},
    F<&AppModel::sidebar>{"sidebar"}, F<&AppModel::groups>{"groups"}, F<&AppModel::split>{"split"},
    F<&AppModel::active_session_id>{"activeSessionId"}, F<&AppModel::transcript>{"transcript"},
    F<&AppModel::chapters>{"chapters"}, F<&AppModel::scroll>{"scroll"},
    F<&AppModel::composer>{"composer"}, F<&AppModel::focus>{"focus"},
    F<&AppModel::clipboard>{"clipboard"}, F<&AppModel::panes>{"panes"}, F<&AppModel::file>{"file"},
    F<&AppModel::terminal>{"terminal"}, F<&AppModel::tasks>{"tasks"},
    F<&AppModel::engine_version>{"engineVersion"}, F<&AppModel::browser>{"browser"},
    F<&AppModel::layout>{"layout"}, F<&AppModel::browser_tabs>{"browserTabs"},
    F<&AppModel::diff>{"diff"}, F<&AppModel::settings>{"settings"},
    F<&AppModel::pending>{"pending"}, F<&AppModel::plan>{"plan"}, F<&AppModel::todos>{"todos"},
    F<&AppModel::palette>{"palette", false, Overlay::Palette}, F<&AppModel::history>{"history"},
    F<&AppModel::keybindings>{"keybindings"}, F<&AppModel::skills>{"skills"},
    F<&AppModel::plugins>{"plugins"}, F<&AppModel::mcp>{"mcp"},
    F<&AppModel::memory>{"memory", false, Overlay::Memory}, F<&AppModel::update>{"update"},
    F<&AppModel::remote>{"remote", false, Overlay::Remote}, F<&AppModel::git>{"git"},
    F<&AppModel::schedules>{"schedules"}, F<&AppModel::usage>{"usage"},
    F<&AppModel::providers>{"providers"}, F<&AppModel::banner>{"banner"},
    F<&AppModel::intro>{"intro"}, F<&AppModel::notifications>{"notifications"},
    F<&AppModel::keep_awake>{"keepAwake"}, F<&AppModel::perf>{"perf"},
    F<&AppModel::dictation>{"dictation"});

#undef QV_SNAPSHOT_FIELDS

// The words of the enumerations.
std::string_view word(ServerStatus s) {
  // The enumerator's value is the index, with no range check, so the table has to follow the
  // enumeration's order and gain a word whenever the enumeration gains a value. The other tables
  // below work the same way.
  static constexpr std::string_view k[] = {"starting", "ready", "error"};
  return k[static_cast<int>(s)];
}
std::string_view word(EngineSource s) {
  static constexpr std::string_view k[] = {"env", "bundled", "installed"};
  return k[static_cast<int>(s)];
}
std::string_view word(BannerKind k) {
  static constexpr std::string_view w[] = {"error", "retrying", "rate_limit"};
  return w[static_cast<int>(k)];
}
// Whatever is not File reads as "command", so a third kind would take that word without any
// complaint from the compiler. The other two-way choices here behave alike.
std::string_view word(SuggestionKind k) { return k == SuggestionKind::File ? "file" : "command"; }
std::string_view word(TaskKind k) { return k == TaskKind::Shell ? "shell" : "subagent"; }
std::string_view word(TaskStatus s) {
  static constexpr std::string_view k[] = {"running", "completed", "error"};
  return k[static_cast<int>(s)];
}
std::string_view word(UpdateState s) {
  // For example, the state with value 2 is written as "up_to_date".
  static constexpr std::string_view k[] = {"idle",        "checking", "up_to_date", "available",
                                           "downloading", "ready",    "installing", "error"};
  return k[static_cast<int>(s)];
}
std::string_view word(Pick::Kind k) { return k == Pick::Kind::Rule ? "rule" : "hit"; }
std::string_view word(RemoteStatus s) {
  static constexpr std::string_view k[] = {"signed_out", "enrolled", "error"};
  return k[static_cast<int>(s)];
}
// Takes the name from the blocking library, so there is no second table to keep in step. Like the
// other overloads, it must be declared before write(): argument-dependent lookup does not find
// functions in this unnamed namespace.
std::string_view word(blocking::PermissionMode m) { return blocking::permission_mode_name(m); }

// The traits match only the bare type. A const or reference-qualified optional counts as no
// optional, which is why write_record() strips qualifiers before asking.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Declared ahead because write_record() and write() call each other, and write_record() needs the
// name visible at its own definition.
template <class T>
json::Value write(const T& v);

// Writes a transcript part as a flat object whose "type" key, set first, tells a reader which
// other keys to expect.
json::Value write_part(const TranscriptPart& part) {
  json::Object o;
  // Four is the most keys a part sets, in the tool case.
  o.reserve(4);
  // A local struct cannot use the function's variables, so the object is passed in by reference.
  // There is no catch-all overload: a new kind of part that none of these accepts fails to compile
  // in std::visit.
  struct Visitor {
    json::Object& o;
    void operator()(const TextPart& p) {
      o.set("type", "text");
      o.set("text", p.text);
    }
    void operator()(const ReasoningPart& p) {
      o.set("type", "reasoning");
      o.set("text", p.text);
    }
    void operator()(const ToolPart& p) {
      o.set("type", "tool");
      o.set("tool", p.tool);
      o.set("status", p.status);
      o.set("title", p.title);
    }
    void operator()(const FilePart& p) {
      o.set("type", "file");
      o.set("mime", p.mime);
      o.set("filename", p.filename);
    }
    void operator()(const OtherPart& p) {
      // Parts of this sort keep only their kind, so a reader learns that something was there but
      // not its content.
      o.set("type", "other");
      o.set("kind", p.kind);
    }
  };
  std::visit(Visitor{o}, part);
  return json::Value(std::move(o));
}

// The record's members appended to `o`.
template <class T>
json::Value write_record(const T& record, json::Object o = {}) {
  // A record without a Fields specialisation stops the build here, since the primary template is
  // declared but never defined.
  constexpr auto& list = Fields<T>::list;
  // Counts the keys already in `o` as well: a RemoteState that arrives with "open" set reserves 1
  // + 5 = 6.
  o.reserve(o.size() + std::tuple_size_v<std::remove_cvref_t<decltype(list)>>);
  // Unpacks the tuple so that the comma fold at the end calls `put` once per field, from left to
  // right.
  std::apply(
      [&](const auto&... field) {
        // The member pointer is a template argument, so each field's type is known at compile time
        // and the `if constexpr` tests below can choose by it.
        auto put = [&]<auto Member>(const F<Member>& f) {
          // Bound by reference, so large members such as the transcript are not copied here. The
          // check for an absent value is compiled only for optionals; omit_absent has no effect on
          // other members.
          const auto& value = record.*Member;
          if constexpr (IsOptional<std::remove_cvref_t<decltype(value)>>::value)
            if (f.omit_absent && !value) return;
          using V = std::remove_cvref_t<decltype(value)>;
          // Testing for these three types keeps `record.overlays` from being compiled for records
          // that have no such member. Without an overlay in the field, the value takes the
          // ordinary path below and gets no "open" key.
          if constexpr (std::is_same_v<V, PaletteState> || std::is_same_v<V, MemoryPanelState> ||
                        std::is_same_v<V, RemoteState>) {
            if (f.open) {
              json::Object flagged;
              // Set before the call, since write_record() adds the panel's own members after
              // whatever the object already holds.
              flagged.set("open", record.overlays[*f.open]);
              o.set(std::string(f.key), write_record(value, std::move(flagged)));
              return;
            }
          }
          o.set(std::string(f.key), write(value));
        };
        (put(field), ...);
      },
      list);
  return json::Value(std::move(o));
}

// Chooses the JSON form by type alone, testing from special to general. A type that matches no
// branch ends up in write_record() and must have a Fields list.
template <class T>
json::Value write(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    return json::Value(v);
  } else if constexpr (std::is_same_v<T, bool>) {
    // Must come before the integer branches: bool is an unsigned integral type to the traits and
    // would otherwise be written as a number.
    return json::Value(v);
  } else if constexpr (std::is_enum_v<T>) {
    // Every enumeration that appears in a listed member needs a word() overload, or this line does
    // not compile.
    return json::Value(word(v));
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    // Signed and unsigned integers are widened separately, so a large unsigned value does not turn
    // negative.
    return json::Value(static_cast<std::int64_t>(v));
  } else if constexpr (std::is_integral_v<T>) {
    return json::Value(static_cast<std::uint64_t>(v));
  } else if constexpr (std::is_same_v<T, double>) {
    return json::Value(v);  // not finite: null
  } else if constexpr (std::is_same_v<T, json::Value>) {
    // Already JSON, so it goes in unchanged.
    return v;
  } else if constexpr (std::is_same_v<T, quelvarine::records::Map<json::Value>>) {
    // The keys come from the data here rather than from a Fields list, and are set in the order
    // `entries` holds them.
    json::Object o;
    o.reserve(v.size());
    for (const auto& [key, value] : v.entries) o.set(key, value);
    return json::Value(std::move(o));
  } else if constexpr (std::is_same_v<T, Layout>) {
    return layout_value(v);
  } else if constexpr (std::is_same_v<T, SettingsView>) {
    // SettingsView has a Fields list too, but needs this branch so that write_app_settings() fills
    // the object first and the listed members are added to it.
    json::Object o;
    write_app_settings(v, o);
    return write_record(v, std::move(o));
  } else if constexpr (std::is_same_v<T, TranscriptPart>) {
    // A part is a variant with no members to list, so it has its own writer.
    return write_part(v);
  } else if constexpr (std::is_same_v<T, Schedule>) {
    return schedule_to_value(v);  // the file's own form
  } else if constexpr (std::is_same_v<T, ClipboardState>) {
    // A copied secret is not written out.
    if (v.secret) return json::Value();
    // ClipboardState is handled here instead of through a Fields list because its secret flag
    // decides whether the text is written.
    json::Object o;
    o.set("text", v.text);
    return json::Value(std::move(o));
  } else if constexpr (IsOptional<T>::value) {
    // An absent optional still yields a value, so its key stays unless omit_absent is set: a
    // top-level session has a "parentId" with a default json::Value, a child session has its
    // parent's id there.
    return v ? write(*v) : json::Value();
  } else if constexpr (IsVector<T>::value) {
    json::Array a;
    // Elements are written one by one in the vector's order; an empty vector gives an empty array,
    // not a missing key.
    a.reserve(v.size());
    for (const auto& e : v) a.push_back(write(e));
    return json::Value(std::move(a));
  } else {
    // Nested records start from an empty object and recurse through their own lists.
    return write_record(v);
  }
}

}  // namespace

// Reads the live model without taking any lock, so the model must not change during the call.
json::Value serialize_state_snapshot(const AppModel& model) { return write_record(model); }

json::Value write_perf_summary(const PerfSummary& perf) { return write_record(perf); }

// Takes the value by parameter, so a caller can build it before the call and the lock covers only
// the move.
void StateSnapshotSlot::replace(json::Value value) {
  std::lock_guard lock(mutex_);
  value_ = std::move(value);
}

// The returned value is constructed before the guard releases the mutex, so a concurrent replace()
// cannot interfere halfway through the copy.
json::Value StateSnapshotSlot::copy() const {
  std::lock_guard lock(mutex_);
  return value_;
}

}  // namespace app
