// The one-pass reader of a session's messages. A part's "type" may come after the members it
// decides about, so each part's members are gathered first and made into a part at its end.
#include "quelvarine/src/blocking/transcript/transcript_text.h"

#include <array>
#include <optional>
#include <string>

#include "base/src/try.h"
#include "json/src/reader.h"
#include "quelvarine/src/blocking/json_numbers.h"
#include "quelvarine/src/blocking/transcript/part_fields.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

namespace {

using json::Reader;
using transcript::PartFields;
using transcript::ToolStateFields;

template <class T>
using Read = std::expected<T, json::Error>;

bool starts_number(int c) { return c == '-' || (c >= '0' && c <= '9'); }

// Walks one object, calling `on_key` with the index of each member name found in `keys` (-1 for
// any other) once the reader stands on its value; `on_key` takes the value.
template <std::size_t N, class OnKey>
Read<void> walk_object(Reader& r, const std::array<std::string_view, N>& keys, OnKey&& on_key) {
  TRY_VOID(r.enter_object());
  bool first = true;
  while (auto key = TRY(r.next_key(first))) {
    int index = -1;
    for (std::size_t i = 0; i < N; ++i)
      if (keys[i] == *key) {
        index = static_cast<int>(i);
        break;
      }
    TRY_VOID(r.colon());
    if (index < 0)
      TRY_VOID(r.skip_value());
    else
      TRY_VOID(on_key(index));
  }
  return r.leave_object();
}

// Each element of an array at the reader, or the value skipped when it is no array.
template <class OnElement>
Read<void> walk_array(Reader& r, OnElement&& on_element) {
  if (r.peek() != '[') return r.skip_value();
  TRY_VOID(r.enter_array());
  bool first = true;
  while (TRY(r.next_element(first))) TRY_VOID(on_element());
  return r.leave_array();
}

Read<std::optional<std::string>> optional_string(Reader& r) {
  if (r.peek() != '"') {
    TRY_VOID(r.skip_value());
    return std::nullopt;
  }
  return std::string(TRY(r.read_string()));
}

Read<std::string> string_or_empty(Reader& r) {
  return TRY(optional_string(r)).value_or(std::string());
}

Read<std::optional<double>> optional_number(Reader& r) {
  if (!starts_number(r.peek())) {
    TRY_VOID(r.skip_value());
    return std::nullopt;
  }
  return TRY(r.read_number()).to_f64();
}

// {"start": …, "end": …}, either kept when it is a number.
Read<void> read_times(Reader& r, std::optional<double>& start, std::optional<double>* end) {
  start.reset();
  if (end) end->reset();
  if (r.peek() != '{') return r.skip_value();
  static constexpr std::array<std::string_view, 2> kKeys{"start", "end"};
  return walk_object(r, kKeys, [&](int key) -> Read<void> {
    if (key == 0)
      start = TRY(optional_number(r));
    else if (end)
      *end = TRY(optional_number(r));
    else
      TRY_VOID(r.skip_value());
    return {};
  });
}

Read<void> read_attachment(Reader& r, ToolStateFields& state) {
  auto& [mime, url] = state.attachments.emplace_back();
  if (r.peek() != '{') return r.skip_value();
  static constexpr std::array<std::string_view, 2> kKeys{"mime", "url"};
  return walk_object(r, kKeys, [&](int key) -> Read<void> {
    (key == 0 ? mime : url) = TRY(string_or_empty(r));
    return {};
  });
}

struct KeptValues {
  bool normalized = false;
  Read<json::Value> read(Reader& r) {
    json::Value value = TRY(r.read_value());
    normalized |= normalize_json_numbers_changed(value);
    return value;
  }
};

Read<void> read_state(Reader& r, ToolStateFields& state, KeptValues& kept) {
  state = ToolStateFields{};
  if (r.peek() != '{') return r.skip_value();
  static constexpr std::array<std::string_view, 8> kKeys{
      "status", "title", "output", "error", "time", "attachments", "input", "metadata"};
  return walk_object(r, kKeys, [&](int key) -> Read<void> {
    switch (key) {
      case 0: state.status = TRY(string_or_empty(r)); break;
      case 1: state.title = TRY(string_or_empty(r)); break;
      case 2: state.output = TRY(optional_string(r)); break;
      case 3: state.error = TRY(optional_string(r)); break;
      case 4: TRY_VOID(read_times(r, state.start, nullptr)); break;
      case 5:
        state.attachments.clear();
        TRY_VOID(walk_array(r, [&] { return read_attachment(r, state); }));
        break;
      case 6: state.input = TRY(kept.read(r)); break;
      default: state.metadata = TRY(kept.read(r)); break;
    }
    return {};
  });
}

Read<void> read_part(Reader& r, PartFields& f, KeptValues& kept) {
  if (r.peek() != '{') return r.skip_value();
  static constexpr std::array<std::string_view, 11> kKeys{"type", "synthetic", "id",    "text",
                                                          "tool", "mime",      "url",   "filename",
                                                          "time", "state",     "callID"};
  return walk_object(r, kKeys, [&](int key) -> Read<void> {
    switch (key) {
      case 0: f.type = TRY(optional_string(r)); break;
      case 1:
        f.synthetic = r.peek() == 't';
        if (f.synthetic)
          TRY_VOID(r.read_literal("true"));
        else
          TRY_VOID(r.skip_value());
        break;
      case 2: f.id = TRY(string_or_empty(r)); break;
      case 3: f.text = TRY(string_or_empty(r)); break;
      case 4: f.tool = TRY(string_or_empty(r)); break;
      case 5: f.mime = TRY(string_or_empty(r)); break;
      case 6: f.url = TRY(string_or_empty(r)); break;
      case 7: f.filename = TRY(string_or_empty(r)); break;
      case 8: TRY_VOID(read_times(r, f.start, &f.end)); break;
      case 9: TRY_VOID(read_state(r, f.state, kept)); break;
      default: f.call_id = TRY(string_or_empty(r)); break;
    }
    return {};
  });
}

// The members a message takes from its record: its `info`, or the element itself without one.
struct InfoFields {
  std::string id;
  std::string role;
  double created = 0;
  double completed = 0;
  bool stopped = false;  // its "error" is the stop of its turn
};

Read<void> read_error_name(Reader& r, bool& stopped) {
  stopped = false;
  if (r.peek() != '{') return r.skip_value();
  static constexpr std::array<std::string_view, 1> kKeys{"name"};
  return walk_object(r, kKeys, [&](int) -> Read<void> {
    stopped = TRY(optional_string(r)) == std::optional<std::string>("MessageAbortedError");
    return {};
  });
}

Read<void> read_message_times(Reader& r, double& created, double& completed) {
  created = 0;
  completed = 0;
  if (r.peek() != '{') return r.skip_value();
  static constexpr std::array<std::string_view, 2> kKeys{"created", "completed"};
  return walk_object(r, kKeys, [&](int key) -> Read<void> {
    (key == 0 ? created : completed) = TRY(optional_number(r)).value_or(0);
    return {};
  });
}

// The member `id`, `role`, `time` or `error` (keys 0 to 3) of a message's record.
Read<void> read_info_member(Reader& r, int key, InfoFields& info) {
  switch (key) {
    case 0: info.id = TRY(string_or_empty(r)); break;
    case 1: info.role = TRY(string_or_empty(r)); break;
    case 2: TRY_VOID(read_message_times(r, info.created, info.completed)); break;
    default: TRY_VOID(read_error_name(r, info.stopped)); break;
  }
  return {};
}

constexpr std::array<std::string_view, 4> kInfoKeys{"id", "role", "time", "error"};

// The message record of the value at the reader, read as the record reader reads it from a JSON
// value; the reader is left where it stood.
std::optional<blocking::MessageInfo> message_info_at(Reader& r) {
  const Reader::Mark start = r.mark();
  auto read = records::read_from<blocking::MessageInfo>(r);
  r.rewind(start);
  if (!read) return std::nullopt;
  return std::move(*read);
}

// `infos` is null when the message records are not asked for; `unread_info` tells of a record
// that did not read.
Read<void> read_message(Reader& r, TranscriptMessage& message, KeptValues& kept,
                        std::vector<blocking::MessageInfo>* infos, bool& unread_info) {
  if (r.peek() != '{') return r.skip_value();
  const Reader::Mark start = r.mark();
  InfoFields own;
  std::optional<InfoFields> info;
  std::optional<blocking::MessageInfo> record;
  static constexpr std::array<std::string_view, 6> kKeys{"id",    "role", "time",
                                                         "error", "info", "parts"};
  TRY_VOID(walk_object(r, kKeys, [&](int key) -> Read<void> {
    if (key < 4) return read_info_member(r, key, own);
    if (key == 4) {
      info.emplace();
      // A repeated "info" is read for its last value, as a JSON value keeps it.
      if (infos) record = message_info_at(r);
      if (r.peek() != '{') return r.skip_value();
      return walk_object(r, kInfoKeys, [&](int k) { return read_info_member(r, k, *info); });
    }
    message.parts.clear();
    message.part_ids.clear();
    return walk_array(r, [&]() -> Read<void> {
      PartFields fields;
      TRY_VOID(read_part(r, fields, kept));
      std::string id = fields.id;
      if (auto part = transcript::make_part(std::move(fields))) {
        message.part_ids.push_back(std::move(id));
        message.parts.push_back(std::move(*part));
      }
      return {};
    });
  }));
  InfoFields& chosen = info ? *info : own;
  message.id = std::move(chosen.id);
  message.role = std::move(chosen.role);
  message.time = chosen.created;
  message.stopped = chosen.stopped;
  message.completed = chosen.completed;
  if (infos && !info) {
    // Without an "info" the message is its own record, read again from its start.
    const Reader::Mark end = r.mark();
    r.rewind(start);
    record = message_info_at(r);
    r.rewind(end);
  }
  if (infos && record) infos->push_back(std::move(*record));
  if (infos && !record) unread_info = true;
  return {};
}

}  // namespace

std::expected<TranscriptRead, json::Error> read_transcript_messages_text(std::string_view text,
                                                                         MessageInfos infos) {
  Reader r(text);
  TranscriptRead out;
  out.list = r.peek() == '[';
  KeptValues kept;
  std::vector<blocking::MessageInfo>* records = infos == MessageInfos::read ? &out.infos : nullptr;
  TRY_VOID(walk_array(r, [&] {
    return read_message(r, out.messages.emplace_back(), kept, records, out.unread_info);
  }));
  TRY_VOID(r.finish());
  out.normalized = kept.normalized;
  return out;
}

}  // namespace quelvarine
