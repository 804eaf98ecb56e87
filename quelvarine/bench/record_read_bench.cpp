// Reading engine answers and event lines into records: our one-pass record reader against
// nlohmann::json (parse, then convert) and simdjson's on-demand API (walk and convert), once as a
// bare walk and once as a fair converter that checks what the records check. Throughput is in
// bytes of JSON per second.
#include <benchmark/benchmark.h>

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include "json/bench/bench_data.h"
#include "json/bench/bench_main.h"
#include "json/src/json.h"
#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/event_properties_session.h"
#include "quelvarine/src/gen/api/part.h"
#include "quelvarine/src/gen/api/session.h"

namespace quelvarine {
namespace {

// The shape of one message.part.updated event line.
using PartUpdatedProperties = EventMessagePartUpdatedProperties;
struct PartUpdatedPayload {
  std::string type;
  PartUpdatedProperties properties;
};
// The keys named here are repeated as string literals in nl_event, sj_event and the checked
// simdjson readers below, so a renamed key has to change in all of them, or the sides stop reading
// the same fields.
QV_RECORD(PartUpdatedPayload, field<&PartUpdatedPayload::type>("type"),
          field<&PartUpdatedPayload::properties>("properties"));
// The directory may be absent or null, while sj_event_checked turns a line without a payload away.
struct EventLine {
  std::optional<std::string> directory;
  PartUpdatedPayload payload;
};
QV_RECORD(EventLine, field<&EventLine::directory>("directory"),
          field<&EventLine::payload>("payload"));

// Built on the first call and kept for the whole run, so each session case reads the same bytes
// and later calls inside timed loops cost only a check that the static exists.
const std::string& sessions() {
  static const std::string s = json_bench::session_list();
  return s;
}

// Kept like the session list. The returned reference stays valid for the run, so loops may hold
// references to its lines.
const std::vector<std::string>& events() {
  static const std::vector<std::string> e = json_bench::event_lines();
  return e;
}

// ---- nlohmann: parse, then convert ----

using NJ = nlohmann::ordered_json;

// Folds an absent key and an explicit null into one result: both {} and {"parentID":null} give
// nullopt for "parentID". A value of another type than T is not folded in, as get throws on it. An
// ordered_json object is a vector of pairs, so the lookup is a linear scan over the keys.
template <class T>
std::optional<T> nl_opt(const NJ& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  return it->get<T>();
}

// Required keys go through at(), which throws when the key is missing, and get() throws on a wrong
// type. Nothing in this file catches either, so the input must hold well-formed sessions. Optional
// keys go through nl_opt or a find that treats null as absent.
Session nl_session(const NJ& j) {
  Session s;
  s.id = j.at("id").get<std::string>();
  s.project_id = j.at("projectID").get<std::string>();
  s.directory = j.at("directory").get<std::string>();
  s.parent_id = nl_opt<std::string>(j, "parentID");
  if (auto it = j.find("summary"); it != j.end() && !it->is_null()) {
    // Filled by position, so the order has to follow the member order of SessionSummary. The diffs
    // start as nullopt and are filled in below only when the key holds something.
    SessionSummary sum{it->at("additions").get<double>(), it->at("deletions").get<double>(),
                       it->at("files").get<double>(), std::nullopt};
    if (auto d = it->find("diffs"); d != it->end() && !d->is_null()) {
      // Engaged before the loop, so that "diffs":[] becomes an empty list rather than an absent
      // one.
      sum.diffs.emplace();
      for (const NJ& f : *d)
        sum.diffs->push_back({f.at("file").get<std::string>(), f.at("before").get<std::string>(),
                              f.at("after").get<std::string>(), f.at("additions").get<double>(),
                              f.at("deletions").get<double>(), nl_opt<bool>(f, "beforeUnknown")});
    }
    s.summary = std::move(sum);
  }
  if (auto it = j.find("share"); it != j.end() && !it->is_null())
    s.share = SessionShare{it->at("url").get<std::string>()};
  s.title = j.at("title").get<std::string>();
  s.version = j.at("version").get<std::string>();
  const NJ& t = j.at("time");
  // Also filled by position: created, updated, compacting, archived. All of them are doubles or
  // optional doubles, so two swapped entries could compile unnoticed.
  s.time = {t.at("created").get<double>(), t.at("updated").get<double>(),
            nl_opt<double>(t, "compacting"), nl_opt<double>(t, "archived")};
  s.cost = nl_opt<double>(j, "cost");
  if (auto it = j.find("permission"); it != j.end() && !it->is_null()) {
    // As with the diffs, an empty array gives a present but empty list of rules.
    s.permission.emplace();
    for (const NJ& r : *it)
      s.permission->push_back({r.at("permission").get<std::string>(),
                               r.at("pattern").get<std::string>(),
                               PermissionAction::from_wire(r.at("action").get<std::string>())});
  }
  if (auto m = nl_opt<std::string>(j, "permissionMode"))
    s.permission_mode = PermissionMode::from_wire(*m);
  return s;
}

// Takes every part for a text part without looking at its "type". A part without a "text" string
// makes at() or get() throw, so this reader fits only lines that carry text parts.
EventLine nl_event(const NJ& j) {
  EventLine e;
  e.directory = nl_opt<std::string>(j, "directory");
  const NJ& p = j.at("payload");
  e.payload.type = p.at("type").get<std::string>();
  const NJ& props = p.at("properties");
  const NJ& part = props.at("part");
  TextPart t;
  t.id = part.at("id").get<std::string>();
  t.session_id = part.at("sessionID").get<std::string>();
  t.message_id = part.at("messageID").get<std::string>();
  t.text = part.at("text").get<std::string>();
  if (auto it = part.find("time"); it != part.end() && !it->is_null())
    t.time = TextPartTime{it->at("start").get<double>(), nl_opt<double>(*it, "end")};
  e.payload.properties.part = std::move(t);
  e.payload.properties.delta = nl_opt<std::string>(props, "delta");
  return e;
}

// ---- simdjson on-demand: walk fields in order, convert (no key required, the part taken as a
// text part whatever its type, the padded copies made before the timed loop) ----

namespace od = simdjson::ondemand;

// The view from get_string points into the parser's own string buffer, which the next document
// overwrites, so the record needs this copy. value() throws if the JSON value is not a string.
std::string sj_string(od::value v) { return std::string(v.get_string().value()); }

// One forward pass with a chain of key comparisons, so keys may come in any order. An unmatched
// key's value is skipped when the loop moves on, and a missing key leaves its member as
// constructed. Optional members are read without a null test: an absent one has to be left out of
// the input, since a null makes value() throw.
Session sj_session(od::object o) {
  Session s;
  for (auto f : o) {
    // A field's key can be unescaped only once, because the call consumes it, so the view is kept
    // for all the comparisons below.
    std::string_view k = f.unescaped_key().value();
    od::value v = f.value().value();
    if (k == "id")
      s.id = sj_string(v);
    else if (k == "projectID")
      s.project_id = sj_string(v);
    else if (k == "directory")
      s.directory = sj_string(v);
    else if (k == "parentID")
      s.parent_id = sj_string(v);
    else if (k == "title")
      s.title = sj_string(v);
    else if (k == "version")
      s.version = sj_string(v);
    else if (k == "cost")
      s.cost = v.get_double().value();
    else if (k == "permissionMode")
      s.permission_mode = PermissionMode::from_wire(v.get_string().value());
    else if (k == "share")
      s.share = SessionShare{sj_string(v.get_object().value()["url"].value())};
    else if (k == "time") {
      for (auto tf : v.get_object().value()) {
        std::string_view tk = tf.unescaped_key().value();
        // Read before the key is known, so every field of "time" has to be a number, even one that
        // none of the branches takes.
        double d = tf.value().get_double().value();
        if (tk == "created")
          s.time.created = d;
        else if (tk == "updated")
          s.time.updated = d;
        else if (tk == "compacting")
          s.time.compacting = d;
        else if (tk == "archived")
          s.time.archived = d;
      }
    } else if (k == "summary") {
      SessionSummary sum;
      // On-demand values share one cursor over the text. This inner loop has to run to its end
      // before the outer loop asks for the next field, and each value is read in at most one
      // branch.
      for (auto sf : v.get_object().value()) {
        std::string_view sk = sf.unescaped_key().value();
        if (sk == "additions")
          sum.additions = sf.value().get_double().value();
        else if (sk == "deletions")
          sum.deletions = sf.value().get_double().value();
        else if (sk == "files")
          sum.files = sf.value().get_double().value();
        else if (sk == "diffs") {
          // Engaged ahead of the loop, so an empty array stays distinct from a missing key, as in
          // nl_session.
          sum.diffs.emplace();
          for (auto d : sf.value().get_array().value()) {
            FileDiff fd;
            for (auto df : d.get_object().value()) {
              std::string_view dk = df.unescaped_key().value();
              od::value dv = df.value().value();
              if (dk == "file")
                fd.file = sj_string(dv);
              else if (dk == "before")
                fd.before = sj_string(dv);
              else if (dk == "after")
                fd.after = sj_string(dv);
              else if (dk == "additions")
                fd.additions = dv.get_double().value();
              else if (dk == "deletions")
                fd.deletions = dv.get_double().value();
              else if (dk == "beforeUnknown")
                fd.before_unknown = dv.get_bool().value();
            }
            sum.diffs->push_back(std::move(fd));
          }
        }
      }
      s.summary = std::move(sum);
    } else if (k == "permission") {
      s.permission.emplace();
      for (auto r : v.get_array().value()) {
        PermissionRule rule;
        for (auto rf : r.get_object().value()) {
          std::string_view rk = rf.unescaped_key().value();
          // Every field of a rule is taken as a string before its key is compared. The view is
          // then copied into the rule's strings, so nothing in the record points into the parser's
          // buffer.
          std::string_view rv = rf.value().get_string().value();
          if (rk == "permission")
            rule.permission = rv;
          else if (rk == "pattern")
            rule.pattern = rv;
          else if (rk == "action")
            rule.action = PermissionAction::from_wire(rv);
        }
        s.permission->push_back(std::move(rule));
      }
    }
  }
  return s;
}

// Four nested walks, from line to payload to properties to part, each finished before the one
// around it goes on. Values are taken inside the matching branch, and those of other keys are
// skipped by the iterator.
EventLine sj_event(od::object o) {
  EventLine e;
  for (auto f : o) {
    std::string_view k = f.unescaped_key().value();
    if (k == "directory") {
      e.directory = sj_string(f.value().value());
    } else if (k == "payload") {
      for (auto pf : f.value().get_object().value()) {
        std::string_view pk = pf.unescaped_key().value();
        if (pk == "type") {
          e.payload.type = sj_string(pf.value().value());
        } else if (pk == "properties") {
          for (auto qf : pf.value().get_object().value()) {
            std::string_view qk = qf.unescaped_key().value();
            if (qk == "delta") {
              e.payload.properties.delta = sj_string(qf.value().value());
            } else if (qk == "part") {
              // Of the part's "time" only "start" is read and the end is left empty, where
              // nl_event also reads "end". A "time" object without "start" makes the lookup throw.
              TextPart t;
              for (auto tf : qf.value().get_object().value()) {
                std::string_view tk = tf.unescaped_key().value();
                od::value tv = tf.value().value();
                if (tk == "id")
                  t.id = sj_string(tv);
                else if (tk == "sessionID")
                  t.session_id = sj_string(tv);
                else if (tk == "messageID")
                  t.message_id = sj_string(tv);
                else if (tk == "text")
                  t.text = sj_string(tv);
                else if (tk == "time")
                  t.time = TextPartTime{tv.get_object().value()["start"].get_double().value(), {}};
              }
              e.payload.properties.part = std::move(t);
            }
          }
        }
      }
    }
  }
  return e;
}

// ---- simdjson on-demand, fair: the checks the records make ----
// Every required key must be met, the part is dispatched by its "type" (a text part read, any
// other part, or a text part that does not read, kept as its JSON), the document must end after
// the value, and each line is copied into simdjson's padded buffer inside the timed loop, as a
// reader of lines from a stream must.

bool sj_take(od::value v, std::string& out) {
  std::string_view s;
  // get() returns an error code, and success is zero, so a true condition means failure. The
  // checked readers all lean on this: `if (x.get(y)) return false` and `return !x.get(y)` say the
  // same thing.
  if (v.get_string().get(s)) return false;
  out.assign(s);
  return true;
}

// Calls `on_field(key, value)` for each field of the object, stopping at the first false.
template <class OnField>
bool sj_fields(od::object o, OnField&& on_field) {
  // A field that fails to parse arrives here as an error result and surfaces at the first get()
  // below. When the callback returns true without touching its value, the iterator skips that
  // value, which is how unknown keys pass.
  for (auto f : o) {
    std::string_view k;
    od::value fv;
    // The order matters: key first, then value, then the callback, which runs only if both were
    // read. After a false the object is left half walked, so a caller must either give up or reset
    // it, as sj_part does.
    if (f.unescaped_key().get(k) || f.value().get(fv) || !on_field(k, fv)) return false;
  }
  return true;
}

// Source is a template parameter because both a nested value and the whole document are walked
// this way. It is taken by reference, since a document cannot be copied. Anything but an object
// gives false.
template <class Source, class OnField>
bool sj_object_fields(Source& source, OnField&& on_field) {
  od::object o;
  return !source.get_object().get(o) && sj_fields(o, on_field);
}

// An optional: null leaves it absent, anything else is read by `read`.
template <class Read>
bool sj_optional(od::value v, Read&& read) {
  bool null = false;
  // The null test can itself fail on malformed text, which counts as a failed read and not as an
  // absent value.
  if (v.is_null().get(null)) return false;
  return null || read(v);
}

bool sj_optional_double(od::value v, std::optional<double>& out) {
  // emplace() engages the optional before the number is read. On a wrong type the function returns
  // false with the optional still engaged, so callers have to drop the whole record on false, not
  // just the field.
  return sj_optional(v, [&](od::value x) { return !x.get_double().get(out.emplace()); });
}

bool sj_optional_bool(od::value v, std::optional<bool>& out) {
  return sj_optional(v, [&](od::value x) { return !x.get_bool().get(out.emplace()); });
}

bool sj_optional_string(od::value v, std::optional<std::string>& out) {
  return sj_optional(v, [&](od::value x) { return sj_take(x, out.emplace()); });
}

// "start" is required and "end" is not: {"start":1,"end":null} reads with an empty end, while
// {"end":2} walks cleanly and is still refused, because the flag was never set.
bool sj_part_time(od::value v, TextPartTime& t) {
  bool start = false;
  return sj_object_fields(v,
                          [&](std::string_view k, od::value fv) {
                            // The assignment is the return value: it records whether the key was
                            // read and stops the walk if it was not. The flag is looked at after
                            // the walk, since && evaluates its left side first.
                            if (k == "start") return start = !fv.get_double().get(t.start);
                            if (k == "end") return sj_optional_double(fv, t.end);
                            return true;
                          }) &&
         start;
}

// Metadata can hold any JSON, so it is not walked here. The object's raw text is cut out, parsed
// into a json::Value and read into the map, which means these bytes are gone over more than once.
bool sj_metadata(od::value v, std::optional<records::Map<json::Value>>& out) {
  return sj_optional(v, [&](od::value x) {
    od::object m;
    std::string_view raw;
    if (x.get_object().get(m) || m.raw_json().get(raw)) return false;
    auto value = json::parse(raw);
    if (!value) return false;
    auto metadata = records::read_value<records::Map<json::Value>>(*value);
    // Set only after the map has been read, so a failure leaves the member as it was.
    if (metadata) out = std::move(*metadata);
    return metadata.has_value();
  });
}

// Each of the four required keys has a flag that its own branch sets. A part with id, sessionID
// and messageID but no text ends its walk without an error and still returns false, and sj_part
// then keeps it as JSON.
bool sj_text_part(od::object o, TextPart& t) {
  bool id = false, session = false, message = false, text = false;
  return sj_fields(o,
                   [&](std::string_view k, od::value v) {
                     if (k == "id") return id = sj_take(v, t.id);
                     if (k == "sessionID") return session = sj_take(v, t.session_id);
                     if (k == "messageID") return message = sj_take(v, t.message_id);
                     if (k == "text") return text = sj_take(v, t.text);
                     // Optional keys need no flag: absent and null are both fine, and only a value
                     // of the wrong type ends the walk.
                     if (k == "synthetic") return sj_optional_bool(v, t.synthetic);
                     if (k == "ignored") return sj_optional_bool(v, t.ignored);
                     if (k == "time")
                       return sj_optional(
                           v, [&](od::value x) { return sj_part_time(x, t.time.emplace()); });
                     if (k == "metadata") return sj_metadata(v, t.metadata);
                     return true;
                   }) &&
         id && session && message && text;
}

// Tries the typed reading first and falls back to the raw JSON. With "type":"tool" the text branch
// is skipped and the part becomes Other. With "type":"text" but a number as its id, the attempt
// fails halfway and the part becomes Other too. False is left for a value that is not an object or
// whose text does not parse.
bool sj_part(od::value v, Part& part) {
  od::object o;
  if (v.get_object().get(o)) return false;
  std::string_view type;
  // The search is unordered because "type" may stand anywhere in the object. A missing or
  // non-string "type" is no failure here and leads to the fallback.
  if (!o.find_field_unordered("type").get_string().get(type) && type == "text") {
    TextPart t;
    // The search moved the cursor past some fields, so the object is rewound before the walk, or
    // those fields would be missed. The text part is built in a local, so a failed attempt leaves
    // `part` untouched.
    if (!o.reset().error() && sj_text_part(o, t)) {
      part = std::move(t);
      return true;
    }
  }
  std::string_view raw;
  // Rewound once more, as the search or a broken-off walk may have left the cursor in the middle
  // of the object, and the raw text has to cover all of it.
  if (o.reset().error() || o.raw_json().get(raw)) return false;
  auto value = json::parse(raw);
  if (!value) return false;
  part = Other{std::move(*value)};
  return true;
}

// A delta may be missing, but a part is required. sj_part accepts unknown kinds, so an unfamiliar
// part does not fail the line.
bool sj_properties(od::value v, PartUpdatedProperties& p) {
  bool part = false;
  return sj_object_fields(v,
                          [&](std::string_view k, od::value fv) {
                            if (k == "part") return part = sj_part(fv, p.part);
                            if (k == "delta") return sj_optional_string(fv, p.delta);
                            return true;
                          }) &&
         part;
}

// Both keys are required, and a failure in the properties below ends this walk as well. The type
// string is stored without being compared with any event name.
bool sj_payload(od::value v, PartUpdatedPayload& p) {
  bool type = false, properties = false;
  return sj_object_fields(v,
                          [&](std::string_view k, od::value fv) {
                            if (k == "type") return type = sj_take(fv, p.type);
                            if (k == "properties")
                              return properties = sj_properties(fv, p.properties);
                            return true;
                          }) &&
         type && properties;
}

bool sj_event_checked(od::document& doc, EventLine& e) {
  bool payload = false;
  // Kept in a variable so that the walk is over before the position is looked at. Once the whole
  // document is consumed, current_location() reports OUT_OF_BOUNDS, so here that error is the sign
  // of success. For {"payload":{...}} x the cursor still stands at x, and the line is refused.
  bool read = sj_object_fields(doc, [&](std::string_view k, od::value v) {
    if (k == "directory") return sj_optional_string(v, e.directory);
    if (k == "payload") return payload = sj_payload(v, e.payload);
    return true;
  });
  // Nothing but white space may follow the value.
  return read && payload && doc.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

// Called after the timed loop, when the iteration count is final. With a text of 1,000 bytes and
// 10 iterations it reports 10,000 bytes.
void count_sessions(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sessions().size()));
}
void count_events(benchmark::State& state) {
  // One iteration goes through the whole list of lines, so the bytes of all lines are multiplied,
  // not those of one.
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * json_bench::total_bytes(events())));
}

void ours_sessions(benchmark::State& state) {
  for (auto _ : state) {
    auto list = records::read_text<std::vector<Session>>(sessions());
    // SkipWithError marks the case as failed but does not leave the loop body, so the statement
    // after it still runs.
    if (!list) state.SkipWithError(list.error().to_string().c_str());
    benchmark::DoNotOptimize(list);
  }
  count_sessions(state);
}

void nlohmann_sessions(benchmark::State& state) {
  for (auto _ : state) {
    // The tree and the list live inside the loop body, so freeing them is part of the measured
    // time, as it is for the lists of the other readers.
    NJ j = NJ::parse(sessions());
    std::vector<Session> list;
    for (const NJ& s : j) list.push_back(nl_session(s));
    benchmark::DoNotOptimize(list);
  }
  count_sessions(state);
}

void simdjson_sessions(benchmark::State& state) {
  // One parser for all iterations, so its buffers are allocated once and reused. Each iterate()
  // invalidates the document before it, which is fine here because sj_session copies every string
  // out.
  od::parser parser;
  simdjson::padded_string padded(sessions());
  for (auto _ : state) {
    auto doc = parser.iterate(padded);
    std::vector<Session> list;
    for (auto s : doc.get_array()) list.push_back(sj_session(s.get_object().value()));
    benchmark::DoNotOptimize(list);
  }
  count_sessions(state);
}

// Straight from each line's text.
void ours_events_text(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& line : events())
      benchmark::DoNotOptimize(records::read_text<EventLine>(line));
  count_events(state);
}

// As the event decoder does it: the line parsed into a value, which the record takes apart.
void ours_events_value(benchmark::State& state) {
  // The parse result is dereferenced without a test, so every line of the input has to be valid
  // JSON.
  for (auto _ : state)
    for (const std::string& line : events())
      benchmark::DoNotOptimize(records::take_value<EventLine>(*json::parse(line)));
  count_events(state);
}

void nlohmann_events(benchmark::State& state) {
  // The parsed tree is a temporary that lives until the end of the full expression. nl_event
  // copies its strings, so the returned record does not refer to it.
  for (auto _ : state)
    for (const std::string& line : events()) benchmark::DoNotOptimize(nl_event(NJ::parse(line)));
  count_events(state);
}

void simdjson_events(benchmark::State& state) {
  od::parser parser;
  std::vector<simdjson::padded_string> padded;
  for (const std::string& line : events()) padded.emplace_back(line);
  for (auto _ : state)
    for (const auto& line : padded) {
      // The document has to be a named variable that outlives the walk, as the object and values
      // taken from it refer back to it.
      auto doc = parser.iterate(line);
      benchmark::DoNotOptimize(sj_event(doc.get_object().value()));
    }
  count_events(state);
}

void simdjson_events_fair(benchmark::State& state) {
  od::parser parser;
  std::string buffer;  // the padded copy of each line, its room kept from line to line
  for (auto _ : state)
    for (const std::string& line : events()) {
      // simdjson may read up to SIMDJSON_PADDING bytes past the text, so the room is reserved
      // before the copy. A 300-byte line needs a capacity of 300 plus the padding. The assign then
      // fits without reallocating, and the capacity handed to the view covers both.
      buffer.reserve(line.size() + simdjson::SIMDJSON_PADDING);
      buffer.assign(line);
      auto doc = parser.iterate(
          simdjson::padded_string_view(buffer.data(), line.size(), buffer.capacity()));
      // A fresh record for each line, so that an optional set by one line cannot show up in the
      // next.
      EventLine e;
      // The error is tested first because value_unsafe() does no check of its own, and the ||
      // keeps it from being called on a failed document.
      if (doc.error() || !sj_event_checked(doc.value_unsafe(), e))
        state.SkipWithError("an event line did not read");
      benchmark::DoNotOptimize(e);
    }
  count_events(state);
}

// The three session cases share one input and the five event cases another, so rates compare
// within each group, not across them.
BENCHMARK(ours_sessions)->Unit(benchmark::kMillisecond);
BENCHMARK(nlohmann_sessions)->Unit(benchmark::kMillisecond);
BENCHMARK(simdjson_sessions)->Unit(benchmark::kMillisecond);
BENCHMARK(ours_events_text)->Unit(benchmark::kMillisecond);
BENCHMARK(ours_events_value)->Unit(benchmark::kMillisecond);
BENCHMARK(nlohmann_events)->Unit(benchmark::kMillisecond);
BENCHMARK(simdjson_events)->Unit(benchmark::kMillisecond);
BENCHMARK(simdjson_events_fair)->Unit(benchmark::kMillisecond);

// Each reader once over its input, so that the first case timed finds the allocator as warm as
// the others do.
void warm_up() {
  // These calls also build the two static inputs, which keeps that work out of any loop timed
  // afterwards.
  benchmark::DoNotOptimize(records::read_text<std::vector<Session>>(sessions()));
  benchmark::DoNotOptimize(NJ::parse(sessions()));
  od::parser parser;
  for (const std::string& line : events()) {
    benchmark::DoNotOptimize(records::read_text<EventLine>(line));
    benchmark::DoNotOptimize(records::take_value<EventLine>(*json::parse(line)));
    benchmark::DoNotOptimize(nl_event(NJ::parse(line)));
    simdjson::padded_string padded(line);
    auto doc = parser.iterate(padded);
    EventLine e;
    if (!doc.error()) benchmark::DoNotOptimize(sj_event_checked(doc.value_unsafe(), e));
  }
}

}  // namespace
}  // namespace quelvarine

int main(int argc, char** argv) {
  return json_bench::run_benchmarks(argc, argv, quelvarine::warm_up);
}
