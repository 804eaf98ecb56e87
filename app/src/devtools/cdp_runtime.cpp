#include "app/src/devtools/cdp_runtime.h"

#include "app/src/browser/page_devtools.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

namespace app {

namespace {

json::Value object_of(std::initializer_list<std::pair<std::string, json::Value>> members) {
  json::Value v = json::Value::object();
  for (const auto& [k, m] : members) v.set(k, m);
  return v;
}

CdpResult ok(json::Value v) { return CdpResult{std::move(v), ""}; }
CdpResult fail(std::string text) { return CdpResult{std::nullopt, std::move(text)}; }

// Defines, inside the script's own function, the page's object table and the readers that make
// remote objects. CTX stands for the context id until the script is built.
constexpr std::string_view kPrelude = R"JS(const R = (() => {
  const k = Symbol.for("quelvarine.devtools");
  if (!globalThis[k]) globalThis[k] = { n: 0, objects: new Map() };
  return globalThis[k];
})();
const subtype = (v) => {
  if (v === null) return "null";
  if (Array.isArray(v)) return "array";
  if (typeof Node !== "undefined" && v instanceof Node) return "node";
  if (v instanceof Error) return "error";
  if (v instanceof RegExp) return "regexp";
  if (v instanceof Date) return "date";
  if (v instanceof Map) return "map";
  if (v instanceof Set) return "set";
  if (v instanceof Promise) return "promise";
  return undefined;
};
const className = (v) => {
  try { return (v.constructor && v.constructor.name) || "Object"; } catch (e) { return "Object"; }
};
const describe = (v) => {
  try {
    if (v instanceof Error) return v.name + ": " + v.message + (v.stack ? "\n" + v.stack : "");
    if (typeof Node !== "undefined" && v instanceof Node)
      return v.nodeName.toLowerCase() + (v.id ? "#" + v.id : "");
    if (typeof v === "function") return String(v).slice(0, 300);
    if (Array.isArray(v)) return "Array(" + v.length + ")";
  } catch (e) {
    return "Object";
  }
  return className(v);
};
const remote = (v, byValue) => {
  const t = typeof v;
  if (t === "undefined") return { type: "undefined" };
  if (v === null) return { type: "object", subtype: "null", value: null };
  if (t === "number") {
    if (Number.isFinite(v) && !Object.is(v, -0)) return { type: "number", value: v, description: String(v) };
    return { type: "number", unserializableValue: Object.is(v, -0) ? "-0" : String(v), description: String(v) };
  }
  if (t === "string" || t === "boolean") return { type: t, value: v };
  if (t === "bigint") return { type: "bigint", unserializableValue: v + "n", description: v + "n" };
  if (t === "object" && byValue) {
    let copy = null;
    try { copy = JSON.parse(JSON.stringify(v)); } catch (e) {}
    return { type: "object", subtype: subtype(v), value: copy === undefined ? null : copy };
  }
  R.n += 1;
  R.objects.set(String(R.n), v);
  return { type: t, subtype: t === "object" ? subtype(v) : undefined, className: className(v),
           description: describe(v), objectId: "CTX." + R.n };
};
const thrown = (e) => {
  const x = remote(e, false);
  return { result: x, exceptionDetails: { exceptionId: 1, text: "Uncaught", lineNumber: 0, columnNumber: 0, exception: x } };
};
const object = (id) => {
  const key = String(id).slice(String(id).lastIndexOf(".") + 1);
  if (!R.objects.has(key)) throw new Error("Could not find object with given id");
  return R.objects.get(key);
};
const thenable = (v) => v !== null && (typeof v === "object" || typeof v === "function") && typeof v.then === "function";
)JS";

std::string prelude(std::int64_t context) {
  std::string out(kPrelude);
  const std::string id = std::to_string(context);
  for (std::size_t at = out.find("CTX"); at != std::string::npos; at = out.find("CTX", at))
    out.replace(at, 3, id), at += id.size();
  return out;
}

bool flag(const json::Value& params, std::string_view key) {
  const json::Value* v = params.is_object() ? params.find(key) : nullptr;
  return v && v->is_bool() && v->as_bool();
}

const json::Value* member(const json::Value& params, std::string_view key) {
  return params.is_object() ? params.find(key) : nullptr;
}

std::string text_member(const json::Value& params, std::string_view key, std::string_view absent) {
  const json::Value* v = member(params, key);
  return v && v->is_string() ? v->as_string() : std::string(absent);
}

json::Value remote_of(const json::Value& v) {
  if (v.is_null()) return object_of({{"type", "object"}, {"subtype", "null"}, {"value", nullptr}});
  if (v.is_bool()) return object_of({{"type", "boolean"}, {"value", v}});
  if (v.is_number())
    return object_of({{"type", "number"}, {"value", v}, {"description", json::write(v)}});
  if (v.is_string()) return object_of({{"type", "string"}, {"value", v}});
  if (v.is_array()) return object_of({{"type", "object"}, {"subtype", "array"}, {"value", v}});
  return object_of({{"type", "object"}, {"value", v}});
}

CdpResult statement_answer(const PageScriptResult& result) {
  if (const auto* v = std::get_if<json::Value>(&result))
    return ok(object_of({{"result", remote_of(*v)}}));
  if (std::holds_alternative<ScriptUndefined>(result))
    return ok(object_of({{"result", object_of({{"type", "undefined"}})}}));
  return ok(exception_result(std::get<ScriptError>(result).text));
}

// The script runs as the body of an async function, so its promise is awaited and its answer
// read as (is an error, text).
void evaluate_for_endpoint(const PageHandle& page, std::optional<std::string> world,
                           const std::string& script, bool await_promise,
                           std::function<void(bool, std::string)> reply) {
  std::string body = await_promise ? fmt::format("(async () => {{\n{}\n}})()", script) : script;
  evaluate_expression(page, std::move(world), std::move(body), await_promise,
                      [reply = std::move(reply)](DevToolsAnswer a) {
                        if (!a.result) return reply(true, std::move(a.error));
                        if (const json::Value* d = a.result->find("exceptionDetails"))
                          return reply(true, exception_text(*d));
                        const json::Value* v = a.result->pointer("/result/value");
                        reply(false, v && v->is_string() ? v->as_string() : std::string());
                      });
}

bool names_gone_context(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
  static constexpr std::array<std::string_view, 5> kGone = {"unreachable", "context", "navigat",
                                                            "invalidated", "terminated"};
  return std::ranges::any_of(kGone, [&](std::string_view w) { return text.contains(w); });
}

std::optional<std::int64_t> signed_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  std::int64_t n = 0;
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (err != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

std::optional<std::uint64_t> integer_id(const json::Value& v) {
  if (v.is_u64()) return v.as_u64();
  if (v.is_i64()) return static_cast<std::uint64_t>(v.as_i64());
  return std::nullopt;
}

}  // namespace

std::uint64_t context_id_for(std::map<std::uint64_t, CdpContext>& contexts, std::uint64_t& next_id,
                             std::uint64_t tab, const std::optional<std::string>& world) {
  for (const auto& [id, c] : contexts)
    if (c.tab == tab && c.world == world) return id;
  const std::uint64_t id = ++next_id;
  contexts[id] = CdpContext{tab, world};
  return id;
}

json::Value exception_result(const std::string& text) {
  json::Value x = object_of(
      {{"type", "object"}, {"subtype", "error"}, {"className", "Error"}, {"description", text}});
  return object_of({{"result", x},
                    {"exceptionDetails", object_of({{"exceptionId", 1},
                                                    {"text", "Uncaught"},
                                                    {"lineNumber", 0},
                                                    {"columnNumber", 0},
                                                    {"exception", x}})}});
}

std::string evaluation_script(std::string_view method, const json::Value& params,
                              std::int64_t context) {
  const std::string by_value = flag(params, "returnByValue") ? "true" : "false";
  const std::string await = flag(params, "awaitPromise") ? "true" : "false";
  std::string out = prelude(context);
  if (method == "Runtime.evaluate") {
    out += fmt::format(
        "try {{\n  let v = (\n{}\n);\n  if ({} && thenable(v)) v = await v;\n"
        "  return JSON.stringify({{ result: remote(v, {}) }});\n"
        "}} catch (e) {{\n  return JSON.stringify(thrown(e));\n}}",
        text_member(params, "expression", "undefined"), await, by_value);
    return out;
  }
  const json::Value* id = member(params, "objectId");
  const json::Value* given = member(params, "arguments");
  const std::string object_id = id && id->is_string() ? json::write(*id) : "null";
  const std::string arguments = given && given->is_array() ? json::write(*given) : "[]";
  out += fmt::format(
      "const decode = (a) => {{\n"
      "  if (a === null || a === undefined) return undefined;\n"
      "  if (typeof a !== \"object\") return undefined;\n"
      "  if (\"objectId\" in a) return object(a.objectId);\n"
      "  if (\"unserializableValue\" in a) {{\n"
      "    const u = String(a.unserializableValue);\n"
      "    return u.endsWith(\"n\") ? BigInt(u.slice(0, -1)) : Number(u);\n"
      "  }}\n"
      "  return a.value;\n"
      "}};\n"
      "try {{\n  const self = {0} === null ? undefined : object({0});\n"
      "  const args = {1}.map(decode);\n"
      "  let v = (\n{2}\n).apply(self, args);\n"
      "  if ({3} && thenable(v)) v = await v;\n"
      "  return JSON.stringify({{ result: remote(v, {4}) }});\n"
      "}} catch (e) {{\n  return JSON.stringify(thrown(e));\n}}",
      object_id, arguments, text_member(params, "functionDeclaration", "function () {}"), await,
      by_value);
  return out;
}

void evaluate_in_page(const PageHandle& page, std::string_view method, const json::Value& params,
                      std::optional<std::string> world, std::int64_t context,
                      std::function<void(CdpResult)> answer) {
  const bool evaluate = method == "Runtime.evaluate";
  std::optional<std::string> expression;
  if (evaluate) expression = text_member(params, "expression", "undefined");
  const std::string script = evaluation_script(method, params, context);
  evaluate_for_endpoint(
      page, world, script, true,
      [page, world, expression = std::move(expression), answer = std::move(answer)](
          bool error, std::string text) mutable {
        if (!error) {
          auto parsed = json::parse(text);
          if (!parsed)
            return answer(fail(
                fmt::format("the page's answer was not JSON: {}", parsed.error().to_string())));
          return answer(ok(std::move(*parsed)));
        }
        // A compile error of the wrapped expression: it may be statements, run alone.
        if (expression && text.contains("SyntaxError"))
          return run_page_script(
              page, world, std::move(*expression),
              [answer = std::move(answer)](PageScriptResult r) { answer(statement_answer(r)); });
        if (names_gone_context(text))
          return answer(fail(fmt::format("Execution context was destroyed: {}", text)));
        answer(ok(exception_result(text)));
      });
}

std::expected<EvaluationTarget, std::string> evaluation_target(DevToolsState& state,
                                                               const json::Value& params,
                                                               std::uint64_t connection,
                                                               std::uint64_t session_tab) {
  std::optional<std::uint64_t> id;
  const json::Value* given = member(params, "contextId");
  if (!given) given = member(params, "executionContextId");
  if (given) id = integer_id(*given);
  if (!id)
    if (const json::Value* o = member(params, "objectId"); o && o->is_string()) {
      const std::string_view text = o->as_string();
      if (const auto n = signed_decimal(text.substr(0, text.find('.'))))
        id = static_cast<std::uint64_t>(*n);
    }
  if (!id) {
    const std::uint64_t main =
        context_id_for(state.contexts, state.next_id, session_tab, std::nullopt);
    return EvaluationTarget{session_tab, std::nullopt, static_cast<std::int64_t>(main)};
  }
  const auto it = state.contexts.find(*id);
  const bool reached =
      it != state.contexts.end() && std::ranges::any_of(state.sessions, [&](const auto& s) {
        return s.second.connection == connection && s.second.tab == it->second.tab;
      });
  if (!reached) return std::unexpected(std::string("Cannot find context with specified id"));
  return EvaluationTarget{it->second.tab, it->second.world, static_cast<std::int64_t>(*id)};
}

bool is_runtime_method(std::string_view method) {
  return method == "Runtime.evaluate" || method == "Runtime.callFunctionOn" ||
         method == "Runtime.releaseObject" || method == "Runtime.releaseObjectGroup";
}

}  // namespace app
