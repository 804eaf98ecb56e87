// The scripted turn. Everything it does is decided by the prompt's text, so a prompt always
// plays the same way; marker words ask for the extra steps every card of the application shows.
#include "standin-engine/src/browser_steps.h"
#include "standin-engine/src/event_bus.h"
#include "standin-engine/src/ids.h"
#include "standin-engine/src/pending.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/schedule_script.h"
#include "standin-engine/src/store.h"
#include "standin-engine/src/task_script.h"
#include "standin-engine/src/tool_steps.h"
#include "standin-engine/src/tools.h"
#include "standin-engine/src/turn.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace standin {
namespace {

using namespace std::chrono_literals;

// Every tick event carries the whole text so far, so the kept events grow with the square of
// the count; 2,000 ticks (40 s) keep the event log within a few tens of megabytes.
constexpr std::size_t kMaxTicks = 2000;

struct Stopped {};  // thrown inside a turn when it is stopped; caught by run_turn

struct Markers {
  std::optional<std::size_t> ticks;
  bool permission = false;
  bool question = false;
  bool plan = false;
  bool todo = false;
  bool error = false;
  bool engine_error = false;
  bool retry = false;
  bool remove = false;
  bool diff = false;
  bool apply = false;
  bool tools = false;
  bool background = false;
  bool schedule = false;
  bool file_out = false;
  std::optional<std::string> read_path;
  std::optional<std::string> browser_url;
};

constexpr const char* kStandinPlan =
    "## Plan\n\n1. Read the project folder.\n2. List what it holds.\n3. Answer with a short "
    "summary.";

// The run of characters that `takes` right after the first `key` followed by at least one of
// them, at most `longest` long. A plain scan: a pattern search over a prompt of megabytes would
// hold the turn for seconds before its message is shown.
template <class Takes>
std::optional<std::string> marker_value(std::string_view text, std::string_view key, Takes takes,
                                        std::size_t longest = std::string_view::npos) {
  for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
    const std::size_t start = at + key.size();
    std::size_t end = start;
    while (end < text.size() && end - start < longest &&
           takes(static_cast<unsigned char>(text[end])))
      ++end;
    if (end > start) return std::string(text.substr(start, end - start));
  }
  return std::nullopt;
}

Markers find_markers(const std::string& text) {
  Markers markers;
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  const auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
  const auto not_space = [](unsigned char c) { return std::isspace(c) == 0; };
  if (auto ticks = marker_value(lower, "ticks:", digit, 9))
    markers.ticks = std::min<std::size_t>(std::stoul(*ticks), kMaxTicks);
  markers.permission = lower.find("permission") != std::string::npos;
  markers.question = lower.find("question") != std::string::npos;
  markers.plan = lower.find("plan:ready") != std::string::npos;
  markers.todo = lower.find("todo") != std::string::npos;
  markers.error = lower.find("error") != std::string::npos;
  markers.engine_error = lower.find("error:engine") != std::string::npos;
  markers.retry = lower.find("retry") != std::string::npos;
  markers.remove = lower.find("remove") != std::string::npos;
  markers.diff = lower.find("diff") != std::string::npos;
  markers.apply = lower.find("diff:apply") != std::string::npos;
  markers.tools = lower.find("tools") != std::string::npos;
  markers.background = lower.find("tasks:background") != std::string::npos;
  markers.schedule = lower.find("schedule:once") != std::string::npos;
  markers.file_out = lower.find("file:out") != std::string::npos;
  markers.read_path = marker_value(text, "read:", not_space);
  markers.browser_url = marker_value(text, "browser:", not_space);
  return markers;
}

// Splits text into about `count` pieces without cutting a UTF-8 sequence.
std::vector<std::string> pieces(const std::string& text, std::size_t count) {
  std::vector<std::string> result;
  std::size_t step = std::max<std::size_t>(1, text.size() / std::max<std::size_t>(count, 1));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.size(), start + step);
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) { ++end; }
    result.push_back(text.substr(start, end - start));
    start = end;
  }
  return result;
}

std::string first_line(const std::string& text, std::size_t limit) {
  std::string line = text.substr(0, text.find('\n'));
  if (line.size() > limit) {
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) { --cut; }
    line = line.substr(0, cut) + "…";
  }
  return line;
}

class Script {
 public:
  Script(const TurnRequest& request, TurnControl& control, AgentContext& context)
      : request_(request),
        control_(control),
        context_(context),
        markers_(find_markers(request.text)) {
    if (request_.user_message_id.empty()) { request_.user_message_id = new_id("msg"); }
  }

  void show_user_message() { emit_user_message(); }

  void run() {
    emit_user_message();
    if (request_.no_reply) { return; }
    status("busy");
    assistant_ = assistant_message(new_id("msg"), request_.session_id, request_.user_message_id,
                                   now_ms(), request_.directory, request_.agent);
    if (request_.model.is_object()) {
      assistant_["modelID"] = request_.model.value("modelID", std::string(kModelId));
      assistant_["providerID"] = request_.model.value("providerID", std::string(kProviderId));
    }
    emit_message(assistant_);
    try {
      if (markers_.engine_error) { report_engine_error(); }
      if (markers_.retry) { play_retries(); }
      if (markers_.remove) { play_removals(); }
      if (markers_.ticks) {
        play_ticks(*markers_.ticks);
      } else {
        play_steps();
      }
      if (request_.linger.count() > 0) { pause(request_.linger); }
      if (markers_.error) {
        fail(message_error("UnknownError",
                           "The scripted agent was asked to end this turn with an error."));
      } else {
        assistant_["finish"] = "stop";
      }
    } catch (const Stopped&) {
      end_open_parts();
      fail(message_error("MessageAbortedError", "The turn was stopped."));
    }
    assistant_["time"]["completed"] = now_ms();
    emit_message(assistant_);
    touch_session();
    status("idle");
    publish("session.idle", {{"sessionID", request_.session_id}});
  }

 private:
  // --- emitting ----------------------------------------------------------------------------

  void publish(std::string_view type, Json properties) {
    context_.bus.publish(event_payload(type, std::move(properties)), request_.directory);
  }

  // The properties of a session's event, beginning with its "sessionID".
  Json of_session() const {
    Json properties = Json::object();
    properties["sessionID"] = request_.session_id;
    return properties;
  }

  // A session's list as it now stands (todos, changed files), then a moment to show it.
  void publish_list(std::string_view type, const char* key, Json list) {
    Json properties = of_session();
    properties[key] = std::move(list);
    publish(type, std::move(properties));
    pause(40ms);
  }

  void status(std::string_view type) {
    Json properties = of_session();
    properties["status"] = {{"type", std::string(type)}};
    publish("session.status", std::move(properties));
  }

  void emit_message(const Json& info) {
    context_.store.put_message(info);
    publish("message.updated", {{"info", info}});
  }

  void emit_part(const Json& part, const std::optional<std::string>& delta = std::nullopt,
                 bool announce = true) {
    context_.store.put_part(part);
    if (!announce) { return; }
    Json properties = Json::object();
    properties["part"] = part;
    if (delta) { properties["delta"] = *delta; }
    publish("message.part.updated", std::move(properties));
  }

  void pause(std::chrono::milliseconds duration) {
    if (!control_.sleep(duration * context_.pace_percent / 100)) { throw Stopped{}; }
  }

  void fail(const Json& error) {
    assistant_["error"] = error;
    Json properties = of_session();
    properties["error"] = error;
    publish("session.error", std::move(properties));
  }

  // An error of the engine itself rather than of one session: it names no session.
  void report_engine_error() {
    Json properties = Json::object();
    properties["error"] =
        message_error("UnknownError", "The scripted engine reports a failure of its own.");
    publish("session.error", std::move(properties));
  }

  // --- the provider failing and the agent taking things back --------------------------------

  // Two failed calls to the provider, each announced with its attempt and the time of the next
  // try (an absolute time in milliseconds); the second reads as a rate limit. Then busy again.
  void play_retries() {
    static constexpr std::array<std::string_view, 2> kReasons{
        "The provider is overloaded", "429 Too Many Requests: rate limit reached"};
    for (std::size_t i = 0; i < kReasons.size(); ++i) {
      Json retry = Json::object();
      retry["type"] = "retry";
      retry["attempt"] = i + 1;
      retry["message"] = std::string(kReasons[i]);
      retry["next"] = now_ms() + 1000 * static_cast<std::int64_t>(i + 1);
      Json properties = of_session();
      properties["status"] = std::move(retry);
      publish("session.status", std::move(properties));
      pause(100ms);
    }
    status("busy");
  }

  // A draft part of the answer that is dropped again, then a whole attempt (an assistant
  // message with its part) that is discarded. Both leave the store too.
  void play_removals() {
    std::string message_id = assistant_["id"];
    Json draft = text_part(new_id("prt"), request_.session_id, message_id,
                           "A first draft the agent takes back.", now_ms());
    draft["time"]["end"] = now_ms();
    emit_part(draft);
    pause(50ms);
    context_.store.remove_part(request_.session_id, message_id, draft["id"]);
    Json removed = of_session();
    removed["messageID"] = message_id;
    removed["partID"] = draft["id"];
    publish("message.part.removed", std::move(removed));

    Json attempt = assistant_message(new_id("msg"), request_.session_id, request_.user_message_id,
                                     now_ms(), request_.directory, request_.agent);
    emit_message(attempt);
    emit_part(text_part(new_id("prt"), request_.session_id, attempt["id"],
                        "An attempt the agent discards.", now_ms()));
    pause(50ms);
    context_.store.remove_message(request_.session_id, attempt["id"]);
    Json gone = of_session();
    gone["messageID"] = attempt["id"];
    publish("message.removed", std::move(gone));
  }

  // The changes the agent says it made (it never really changes a file): one file, the one the
  // turn read if it read one, kept as the session's diff so the diff endpoint answers the same.
  void report_diff() {
    Json change = Json::object();
    change["file"] =
        markers_.read_path && !markers_.apply ? *markers_.read_path : "src/example.cpp";
    change["before"] = "int main() {\n  return 1;\n}\n";
    change["after"] = "int main() {\n  return 0;\n}\n";
    change["additions"] = 1;
    change["deletions"] = 1;
    Json diff = Json::array({std::move(change)});
    if (markers_.apply) { apply_edits(diff); }
    context_.store.put_diff(request_.session_id, diff);
    publish_list("session.diff", "diff", std::move(diff));
  }

  // The one turn that really changes the folder: a second file is written beside the first,
  // and both are written with their new texts (only these two fixed names, inside the folder).
  void apply_edits(Json& diff) {
    Json notes = Json::object();
    notes["file"] = "NOTES.md";
    notes["before"] = "";
    notes["after"] = "# Notes\n\n- looked at the folder\n- returned 0\n";
    notes["additions"] = 0;
    notes["deletions"] = 0;
    diff.push_back(std::move(notes));
    const std::filesystem::path folder(request_.directory);
    if (folder.empty()) { return; }
    for (const auto& change : diff) {
      const std::filesystem::path path = folder / change["file"].get<std::string>();
      std::error_code error;
      std::filesystem::create_directories(path.parent_path(), error);
      std::ofstream(path, std::ios::binary) << change["after"].get<std::string>();
    }
  }

  // --- the person's message ----------------------------------------------------------------

  void emit_user_message() {
    if (request_.user_shown) { return; }
    Json model = request_.model.is_object() ? request_.model : model_ref(kProviderId, kModelId);
    // The parts are on disk before the message's event goes out: a client that reads the
    // message back on that event finds it whole, however long its text took to write.
    const Json info = user_message(request_.user_message_id, request_.session_id, now_ms(),
                                   request_.agent, model);
    context_.store.put_message(info);
    std::vector<Json> parts;
    for (const auto& input : request_.parts) {
      std::string type = input.value("type", "");
      std::string id = input.contains("id") && input["id"].is_string() &&
                               is_safe_id(input["id"].get<std::string>())
                           ? input["id"].get<std::string>()
                           : new_id("prt");
      Json part = part_head(type, id, request_.session_id, request_.user_message_id);
      if (type == "text") {
        part["text"] = input.value("text", "");
      } else if (type == "file") {
        part["mime"] = input.value("mime", "");
        if (input.contains("filename") && input["filename"].is_string()) {
          part["filename"] = input["filename"];
        }
        part["url"] = input.value("url", "");
      } else {
        continue;
      }
      context_.store.put_part(part);
      parts.push_back(std::move(part));
    }
    publish("message.updated", {{"info", info}});
    // A ticks turn announces only its ticks as part updates, so a client can count them.
    if (markers_.ticks.has_value()) { return; }
    for (const auto& part : parts) { emit_part(part); }
  }

  // --- the agent's answer ------------------------------------------------------------------

  Json new_part(std::string_view type) {
    return part_head(type, new_id("prt"), request_.session_id, assistant_["id"]);
  }

  void play_ticks(std::size_t count) {
    open_text_ = text_part(new_id("prt"), request_.session_id, assistant_["id"], "", now_ms());
    Json& part = *open_text_;
    // On a fixed beat from the first tick, so the time each tick takes does not slow the rate.
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 1; i <= count; ++i) {
      std::string delta = fmt::format("tick {} ", i);
      part["text"].get_ref<std::string&>() += delta;
      emit_part(part, delta);
      if (i < count && !control_.sleep_until(start + 20ms * i)) { throw Stopped{}; }
    }
    part["time"]["end"] = now_ms();
    emit_part(part, std::nullopt, false);
    open_text_.reset();
  }

  void play_steps() {
    emit_part(new_part("step-start"));
    if (markers_.todo) { set_todos(0); }
    stream_reasoning();
    std::string answer_line;
    if (markers_.question) { answer_line = ask_question(); }
    if (markers_.plan) { answer_line = ask_plan_approval(); }
    if (markers_.todo) { set_todos(1); }
    ToolOutcome outcome = tool_step();
    if (markers_.tools) { play_tools(); }
    if (markers_.browser_url) { play_browser(); }
    if (markers_.background) { play_background(); }
    if (markers_.schedule) { play_schedule_once(); }
    if (markers_.diff) { report_diff(); }
    if (markers_.file_out) { hand_over_file(); }
    if (markers_.todo) { set_todos(2); }
    stream_text(compose_answer(outcome, answer_line));
    if (markers_.todo) { set_todos(3); }
    Json finish = new_part("step-finish");
    finish["reason"] = "stop";
    finish["cost"] = 0;
    finish["tokens"] = zero_tokens();
    emit_part(finish);
  }

  // A file the agent hands the person with its answer, as a data address.
  void hand_over_file() {
    Json part = new_part("file");
    part["mime"] = "text/plain";
    part["filename"] = "report.txt";
    part["url"] =
        "data:text/plain;base64,VGhlIHNjcmlwdGVkIHJlcG9ydC4K";  // "The scripted report.\n"
    emit_part(part);
  }

  void stream_reasoning() {
    Json part = new_part("reasoning");
    part["text"] = "";
    part["time"] = {{"start", now_ms()}};
    std::string thought = fmt::format(
        "The person asked: \"{}\". I will look at the project folder first, then answer with a "
        "short "
        "summary and an example.",
        first_line(request_.text, 80));
    for (const auto& piece : pieces(thought, 3)) {
      part["text"] = part["text"].get<std::string>() + piece;
      emit_part(part, piece);
      pause(60ms);
    }
    part["time"]["end"] = now_ms();
    emit_part(part);
  }

  void stream_text(const std::string& text) {
    open_text_ = text_part(new_id("prt"), request_.session_id, assistant_["id"], "", now_ms());
    Json& part = *open_text_;
    for (const auto& piece : pieces(text, 10)) {
      part["text"] = part["text"].get<std::string>() + piece;
      emit_part(part, piece);
      pause(100ms);
    }
    part["time"]["end"] = now_ms();
    emit_part(part);
    open_text_.reset();
  }

  std::string compose_answer(const ToolOutcome& outcome, const std::string& answer_line) {
    std::string folder = std::filesystem::path(request_.directory).filename().string();
    if (folder.empty()) { folder = request_.directory; }
    std::string found;
    std::string sample;
    if (!outcome.ok) {
      found = fmt::format("I could not look: {}.", outcome.error);
    } else {
      int count = outcome.metadata.value("count", 0);
      found = markers_.read_path
                  ? fmt::format("I read `{}`; it begins like this:", *markers_.read_path)
              : count == 0 ? std::string("It is empty.")
                           : fmt::format("It holds {} entries; the first are:", count);
      std::size_t lines = 0;
      for (std::size_t start = 0; start < outcome.output.size() && lines < 5; ++lines) {
        std::size_t end = outcome.output.find('\n', start);
        sample += outcome.output.substr(
            start, end == std::string::npos ? std::string::npos : end - start + 1);
        start = end == std::string::npos ? outcome.output.size() : end + 1;
      }
      if (!sample.empty() && sample.back() != '\n') { sample += '\n'; }
    }
    std::string text = fmt::format("I looked at **{}** for you.\n\n{}\n\n", folder, found);
    if (!sample.empty()) { text += fmt::format("```text\n{}```\n\n", sample); }
    if (!answer_line.empty()) { text += answer_line + "\n\n"; }
    text += fmt::format(
        "A small example to end with:\n\n```cpp\nint main() {{\n  return 0;\n}}\n```\n\n"
        "This is the scripted answer to: \"{}\".",
        first_line(request_.text, 80));
    return text;
  }

  // --- tools -------------------------------------------------------------------------------

  ToolOutcome tool_step() {
    bool reading = markers_.read_path.has_value();
    std::string tool = reading ? "read" : "list";
    Json input = Json::object();
    input["path"] = reading ? *markers_.read_path : std::string(".");
    open_tool_ = new_part("tool");
    Json& part = *open_tool_;
    part["callID"] = new_id("call");
    part["tool"] = tool;
    part["state"] = tool_pending(input, input.dump());
    emit_part(part);
    pause(50ms);

    ToolOutcome outcome;
    std::int64_t start = now_ms();
    if (markers_.permission && !ask_permission(part, tool, input["path"])) {
      outcome.error = "the person rejected this step";
      part["state"] = tool_error(input, "The person rejected this step.", start, now_ms());
      emit_part(part);
      open_tool_.reset();
      return outcome;
    }
    start = now_ms();
    part["state"] = tool_running(
        input, reading ? fmt::format("Read {}", *markers_.read_path) : "List .", start);
    emit_part(part);
    pause(150ms);
    outcome = reading ? read_tool(request_.directory, *markers_.read_path)
                      : list_tool(request_.directory, "");
    if (outcome.ok) {
      part["state"] =
          tool_completed(input, outcome.output, outcome.title, outcome.metadata, start, now_ms());
    } else {
      part["state"] = tool_error(input, outcome.error, start, now_ms());
    }
    emit_part(part);
    open_tool_.reset();
    return outcome;
  }

  // One step of each kind the window shows, after the turn's own.
  void play_tools() {
    StepPlayer player{request_.directory,
                      [this](std::string_view type) { return new_part(type); },
                      [this](const Json& part) { emit_part(part); },
                      [this](std::chrono::milliseconds d) { pause(d); },
                      [this](const std::string& title) { return child_session(title); },
                      context_.start_turn};
    play_tool_steps(player);
  }

  // The built-in browser's tools, through the application's endpoint.
  void play_browser() {
    StepPlayer player{request_.directory,
                      [this](std::string_view type) { return new_part(type); },
                      [this](const Json& part) { emit_part(part); },
                      [this](std::chrono::milliseconds d) { pause(d); },
                      {}};
    static const Json kNoConfig = Json::object();
    play_browser_steps(player, context_.config ? *context_.config : kNoConfig, request_.session_id,
                       *markers_.browser_url);
  }

  void play_background() {
    if (context_.tasks == nullptr || !context_.start_turn) { return; }
    TaskPlayer player{request_.session_id,
                      request_.directory,
                      *context_.tasks,
                      [this](std::string_view type) { return new_part(type); },
                      [this](const Json& part) { emit_part(part); },
                      [this](std::chrono::milliseconds d) { pause(d); },
                      [this](const std::string& title) { return child_session(title); },
                      context_.start_turn};
    play_background_tasks(player);
  }

  void play_schedule_once() {
    if (!context_.start_turn) { return; }
    SchedulePlayer player{
        request_.directory,
        [this](std::string_view type, Json properties) { publish(type, std::move(properties)); },
        [this](std::chrono::milliseconds d) { pause(d); },
        [this](const std::string& title) {
          Json session =
              session_record(new_id("ses"), request_.directory, title, now_ms(), std::nullopt);
          context_.store.put_session(session);
          publish("session.created", {{"info", session}});
          return session["id"].get<std::string>();
        },
        context_.start_turn};
    play_schedule(player);
  }

  std::string child_session(const std::string& title) {
    Json child =
        session_record(new_id("ses"), request_.directory, title, now_ms(), request_.session_id);
    context_.store.put_session(child);
    publish("session.created", {{"info", child}});
    return child["id"].get<std::string>();
  }

  // An open step ends with an error state and open text ends, so nothing stays "running".
  void end_open_parts() {
    std::int64_t now = now_ms();
    if (open_tool_) {
      Json& state = (*open_tool_)["state"];
      Json input = state.value("input", Json::object());
      std::int64_t start = state.contains("time") ? state["time"].value("start", now) : now;
      state = tool_error(input, "Aborted: the turn was stopped.", start, now);
      emit_part(*open_tool_);
    }
    if (open_text_) {
      (*open_text_)["time"]["end"] = now;
      emit_part(*open_text_, std::nullopt, !markers_.ticks.has_value());
    }
    open_tool_.reset();
    open_text_.reset();
  }

  // --- the person's answers ----------------------------------------------------------------

  std::optional<Json> wait_for(RequestKind kind, const Json& record) {
    context_.pending.add(kind, record, request_.directory);
    if (control_.stopped()) { context_.pending.cancel_session(request_.session_id); }
    publish(kind == RequestKind::Permission ? "permission.asked" : "question.asked", record);
    auto answer = context_.pending.wait(kind, record["id"]);
    if (!answer && control_.stopped()) {
      // The card of a request the turn no longer waits for must go away.
      Json properties = of_session();
      properties["requestID"] = record["id"];
      if (kind == RequestKind::Permission) { properties["reply"] = "reject"; }
      publish(kind == RequestKind::Permission ? "permission.replied" : "question.rejected",
              std::move(properties));
      throw Stopped{};
    }
    return answer;
  }

  bool ask_permission(const Json& part, const std::string& tool, const std::string& path) {
    if (context_.pending.allowed_always(request_.session_id, tool)) { return true; }
    Json record = Json::object();
    record["id"] = new_id("per");
    record["sessionID"] = request_.session_id;
    record["permission"] = tool;
    record["patterns"] = Json::array({path});
    record["metadata"] = {{"tool", tool}, {"path", path}};
    record["always"] = Json::array({path});
    record["tool"] = {{"messageID", part["messageID"]}, {"callID", part["callID"]}};
    auto answer = wait_for(RequestKind::Permission, record);
    std::string reply = answer ? answer->value("reply", "reject") : "reject";
    if (reply == "always") { context_.pending.allow_always(request_.session_id, tool); }
    return reply != "reject";
  }

  std::string ask_question() {
    Json record = Json::object();
    record["id"] = new_id("que");
    record["sessionID"] = request_.session_id;
    Json question = Json::object();
    question["question"] = "How thorough should the answer be?";
    question["header"] = "Depth";
    question["options"] = Json::array({
        {{"label", "Short"}, {"description", "A few lines and one example."}},
        {{"label", "Thorough"}, {"description", "A longer walk through the project folder."}},
    });
    question["multiple"] = false;
    record["questions"] = Json::array({question});
    auto answer = wait_for(RequestKind::Question, record);
    if (!answer || !answer->is_object() || !answer->contains("answers")) {
      return "You did not answer my question, so I kept it short.";
    }
    std::vector<std::string> chosen;
    for (const auto& list : answer->value("answers", Json::array())) {
      for (const auto& text : list) { chosen.push_back(text.get<std::string>()); }
    }
    return chosen.empty() ? std::string("You answered without choosing, so I kept it short.")
                          : fmt::format("You chose: {}.", fmt::join(chosen, ", "));
  }

  // A plan handed in for approval: the agent's exit_plan_mode call, whose input holds the plan
  // as markdown, runs while a permission request of the kind "exit_plan_mode" (its metadata the
  // same plan) waits; the call ends with the decision, completed when approved and in the error
  // state, with the person's feedback, when they keep planning.
  std::string ask_plan_approval() {
    const Json input = {{"plan", kStandinPlan}};
    open_tool_ = new_part("tool");
    Json& part = *open_tool_;
    part["callID"] = new_id("call");
    part["tool"] = "exit_plan_mode";
    const std::int64_t start = now_ms();
    part["state"] = tool_running(input, "Plan ready for review", start);
    emit_part(part);
    Json record = Json::object();
    record["id"] = new_id("per");
    record["sessionID"] = request_.session_id;
    record["permission"] = "exit_plan_mode";
    record["patterns"] = Json::array();
    record["metadata"] = {{"plan", kStandinPlan}};
    record["always"] = Json::array();
    record["tool"] = {{"messageID", part["messageID"]}, {"callID", part["callID"]}};
    auto answer = wait_for(RequestKind::Permission, record);
    const bool approved = answer && answer->value("reply", "reject") != "reject";
    const std::string feedback = answer ? answer->value("message", "") : "";
    if (approved) {
      part["state"] = tool_completed(input, "The plan was approved.", "Plan approved",
                                     Json::object(), start, now_ms());
    } else {
      part["state"] = tool_error(
          input,
          feedback.empty() ? std::string("The person asked to keep planning.")
                           : fmt::format("The person asked to keep planning: {}", feedback),
          start, now_ms());
    }
    emit_part(part);
    open_tool_.reset();
    if (approved) { return "You approved the plan, so I went ahead."; }
    return feedback.empty() ? std::string("You asked me to keep planning.")
                            : fmt::format("You asked me to keep planning: {}", feedback);
  }

  // --- todos and the session ---------------------------------------------------------------

  // `done` of the three steps are completed; the next one is in progress. The agent writes the
  // list with its todowrite tool, whose call stands in the answer where the list changed, and
  // the engine announces the session's list as it now stands.
  void set_todos(std::size_t done) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kSteps{{
        {"Read the request", "Reading the request"},
        {"Look at the project folder", "Looking at the project folder"},
        {"Write the answer", "Writing the answer"},
    }};
    static constexpr std::array<std::string_view, 3> kPriority{"high", "medium", "low"};
    Json todos = Json::array();
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
      Json todo = Json::object();
      todo["content"] = std::string(kSteps[i].first);
      todo["activeForm"] = std::string(kSteps[i].second);
      todo["status"] = i < done ? "completed" : i == done ? "in_progress" : "pending";
      todo["priority"] = std::string(kPriority[i]);
      todo["id"] = std::to_string(i + 1);
      todos.push_back(std::move(todo));
    }
    Json part = new_part("tool");
    part["callID"] = new_id("call");
    part["tool"] = "todowrite";
    const Json input = {{"todos", todos}};
    const std::int64_t now = now_ms();
    part["state"] = tool_completed(input, todos.dump(), fmt::format("{} todos", todos.size()),
                                   Json::object(), now, now);
    emit_part(part);
    context_.store.put_todos(request_.session_id, todos);
    publish_list("todo.updated", "todos", std::move(todos));
  }

  void touch_session() {
    auto session = context_.store.session(request_.session_id);
    if (!session) { return; }
    (*session)["time"]["updated"] = now_ms();
    context_.store.put_session(*session);
    publish("session.updated", {{"info", *session}});
  }

  TurnRequest request_;
  TurnControl& control_;
  AgentContext& context_;
  Markers markers_;
  Json assistant_;
  // The parts still open when a turn is stopped; kept here so they outlive the step's frame.
  std::optional<Json> open_tool_;
  std::optional<Json> open_text_;
};

}  // namespace

void run_turn(const TurnRequest& request, TurnControl& control, AgentContext& context) {
  Script(request, control, context).run();
}

void show_queued_prompt(TurnRequest& request, AgentContext& context) {
  if (request.user_message_id.empty()) { request.user_message_id = new_id("msg"); }
  TurnControl unused;
  Script(request, unused, context).show_user_message();
  request.user_shown = true;
}

}  // namespace standin
