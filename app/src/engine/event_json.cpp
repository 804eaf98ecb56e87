#include "app/src/engine/event_json.h"

#include "json/src/reader.h"
#include "quelvarine/src/blocking/json_numbers.h"

namespace app {

json::Value event_json(const quelvarine::Event& event) {
  json::Value out = std::visit(
      [&](const auto& e) -> json::Value {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, quelvarine::Event::Unknown>) {
          return e.value;
        } else {
          json::Object o;
          o.reserve(2);
          o.set("type", json::Value(quelvarine::event_name(event)));
          if constexpr (requires { e.properties; })
            o.set("properties", quelvarine::records::write_value(e.properties));
          return json::Value(std::move(o));
        }
      },
      static_cast<const quelvarine::Event::variant&>(event));
  quelvarine::normalize_json_numbers(out);
  return out;
}

std::optional<json::Value> undecoded_event_json(std::string_view body) {
  auto parsed = json::parse(body);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  json::Value candidate = std::move(*parsed);
  if (json::Value* payload = candidate.find("payload")) {
    json::Value inner = std::move(*payload);
    candidate = std::move(inner);
  }
  if (!candidate.is_object() || !candidate.find("type")) return std::nullopt;
  return candidate;
}

}  // namespace app
