/*
 * Builds the JavaScript that the browser tools run in a page and decodes what comes back. A
 * builder turns its arguments into JSON literals, fills a template's marks with them, and wraps
 * the result with the shared helper; javascript_tool_script instead splices raw code in and leaves
 * out helper and wrapper. Scripts report failure as a string starting with "Error: ", which
 * page_answer_text turns into the error side of its result. Refs written as attributes by one
 * script let later scripts in the same document find the element again.
 */
#include "app/src/browser/tools/page_scripts.h"

#include "json/src/reader.h"
#include "json/src/writer.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The helper object. It is made inside a closure, so the password check stays private; the
// tools reach it as `window.__kvo` in the isolated world they run in.
constexpr std::string_view kPrelude = R"JS(
if (!window.__kvo) { window.__kvo = (function () {
var H = { n: 0 };
function pw(el) { return el.tagName === 'INPUT' && String(el.type).toLowerCase() === 'password'; }
H.ref = function (el) { if (!el.hasAttribute('data-kvo-ref')) el.setAttribute('data-kvo-ref', 'ref_' + (++H.n)); return el.getAttribute('data-kvo-ref'); };
H.byRef = function (r) { var want = String(r).replace(/"/g, ''); var all = document.querySelectorAll('[data-kvo-ref]'); for (var i = 0; i < all.length; i++) if (all[i].getAttribute('data-kvo-ref') === want) return all[i]; return null; };
H.shown = function (el) { var b = el.getBoundingClientRect(); if (b.width <= 0 || b.height <= 0) return false; var s = getComputedStyle(el); return s.visibility !== 'hidden' && s.display !== 'none'; };
H.isInteractive = function (el) { if (el.tagName === 'INPUT') return String(el.type).toLowerCase() !== 'hidden'; return el.matches('a[href], button, select, textarea, summary, [role=button], [role=link], [role=tab], [role=menuitem], [role=checkbox], [role=radio], [role=switch], [role=option], [role=combobox], [role=textbox], [role=searchbox], [contenteditable=""], [contenteditable=true], [onclick]'); };
H.role = function (el) { var r = el.getAttribute('role'); if (r) return r; var t = el.tagName;
  if (t === 'A') return 'link'; if (t === 'BUTTON' || t === 'SUMMARY') return 'button'; if (t === 'SELECT') return 'combobox'; if (t === 'TEXTAREA') return 'textbox';
  if (t === 'INPUT') { var ty = (el.getAttribute('type') || 'text').toLowerCase(); if (ty === 'checkbox' || ty === 'radio') return ty; if (ty === 'submit' || ty === 'button' || ty === 'reset' || ty === 'image') return 'button'; if (ty === 'password') return 'password field'; return 'textbox'; }
  if (/^H[1-6]$/.test(t)) return 'heading'; if (el.isContentEditable) return 'textbox'; return t.toLowerCase(); };
H.clip = function (s, n) { s = String(s == null ? '' : s).replace(/\s+/g, ' ').trim(); return s.length > n ? s.slice(0, n - 1) + '\u2026' : s; };
H.name = function (el) { var c = [el.getAttribute('aria-label'), el.getAttribute('alt'), el.labels && el.labels[0] ? el.labels[0].innerText : '', el.getAttribute('placeholder'), el.getAttribute('title'), el.innerText, pw(el) ? '' : el.value, el.getAttribute('name')];
  for (var i = 0; i < c.length; i++) { var v = H.clip(c[i], 80); if (v) return v; } return ''; };
H.line = function (el) { var s = H.ref(el) + ' ' + H.role(el) + ' "' + H.name(el) + '"';
  if (el.tagName === 'A' && el.hasAttribute('href')) s += ' \u2192 ' + H.clip(el.getAttribute('href'), 80);
  if ((el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') && el.value && !pw(el)) s += ' value="' + H.clip(el.value, 60) + '"';
  if (el.tagName === 'INPUT' && (el.type === 'checkbox' || el.type === 'radio') && el.checked) s += ' (checked)';
  if (el.disabled) s += ' (disabled)'; return s; };
H.key = function (el, key) { var code = key.length === 1 ? 'Key' + key.toUpperCase() : key;
  ['keydown', 'keypress', 'keyup'].forEach(function (type) { var o = { key: key, code: code, bubbles: true, cancelable: true }; if (key === 'Enter') { o.keyCode = 13; o.which = 13; } el.dispatchEvent(new KeyboardEvent(type, o)); }); };
return H; })(); })JS";

// Matches the lower-cased query as a substring of an element's attributes, its own text nodes and
// its value, leaving out password values. Child elements' text is not counted, so ancestors do not
// match for it. A match inside a control is lifted to that control: for a button holding a span
// "Save", the span matches and the button is reported. `seen` keeps a control from being listed
// twice when several of its children match. The walk ends at 20 results.
constexpr std::string_view kFind =
    R"JS((function () { var H = window.__kvo, q = @Q, ql = q.toLowerCase(), out = [], seen = [];
var all = document.body ? document.body.querySelectorAll('*') : [];
for (var i = 0; i < all.length && out.length < 20; i++) { var el = all[i]; if (!H.shown(el)) continue;
  var parts = []; ['aria-label', 'placeholder', 'title', 'alt', 'name'].forEach(function (a) { var v = el.getAttribute(a); if (v) parts.push(v); });
  var own = []; for (var c = el.firstChild; c; c = c.nextSibling) if (c.nodeType === 3) own.push(c.nodeValue);
  var secret = el.tagName === 'INPUT' && String(el.type).toLowerCase() === 'password';
  var text = (parts.join(' ') + ' ' + own.join(' ') + ' ' + (typeof el.value === 'string' && !secret ? el.value : '')).toLowerCase();
  if (text.indexOf(ql) < 0) continue;
  var hit = H.isInteractive(el) ? el : (el.closest('a[href], button, [role=button], [role=link], label') || el);
  if (seen.indexOf(hit) >= 0) continue; seen.push(hit); out.push(H.line(hit)); }
return out.length ? out.join('\n') : 'Nothing on the page matches ' + JSON.stringify(q); })())JS";

// The size is tested before each element, so the output can pass @MAX by the last line added; the
// title line is not counted. Interactive elements are tested first, so a heading that acts as a
// button is listed as a button with a ref. Plain heading and text lines carry no ref, and text
// lines appear only when @ALL is true.
constexpr std::string_view kReadPage =
    R"JS((function () { var H = window.__kvo, lines = [document.title + ' \u2014 ' + location.href], size = 0;
var all = document.body ? document.body.querySelectorAll('*') : [];
for (var i = 0; i < all.length; i++) { if (size > @MAX) { lines.push('\u2026 (more: use find for something specific)'); break; }
  var el = all[i], line = null;
  if (H.isInteractive(el) && H.shown(el)) line = H.line(el);
  else if (/^H[1-6]$/.test(el.tagName) && H.shown(el)) line = 'heading' + el.tagName.charAt(1) + ' "' + H.clip(el.innerText, 120) + '"';
  else if (@ALL && /^(P|LI|TD|TH|BLOCKQUOTE|PRE|FIGCAPTION|LABEL|DT|DD)$/.test(el.tagName) && H.shown(el)) { var t = H.clip(el.innerText, 200); if (t) line = 'text "' + t + '"'; }
  if (line !== null) { lines.push(line); size += line.length + 1; } }
return lines.join('\n'); })())JS";

// Takes the first main or article element in document order, else the body. Three or more line
// breaks shrink to one blank line before the length is measured, so the reported remainder refers
// to the shortened text: 620 characters with a limit of 500 end in "(120 more characters)".
constexpr std::string_view kPageText =
    R"JS((function () { var root = document.querySelector('main, article, [role=main]') || document.body;
var t = root ? root.innerText : ''; t = t.replace(/\n{3,}/g, '\n\n').trim();
if (t.length > @MAX) t = t.slice(0, @MAX) + '\n\u2026 (' + (t.length - @MAX) + ' more characters)';
return document.title + '\n' + location.href + '\n\n' + t; })())JS";

// Without a ref the focused element is used. Password inputs are refused before anything is
// focused or changed. Editable content goes through execCommand, so the browser's own editing
// fires the input events. Form fields are written through the prototype's value setter, because
// frameworks such as React shadow `value` on the element and would miss the change; the input and
// change events must follow the write. Without @CLEAR the text is appended: "ab" plus "cd" gives
// "abcd". requestSubmit is preferred since, unlike submit, it runs validation and the submit
// event.
constexpr std::string_view kType =
    R"JS((function () { var H = window.__kvo, r = @R0, el = r !== null ? H.byRef(r) : document.activeElement;
if (!el || el === document.body) return 'Error: ' + (r !== null ? 'no element ' + r + ' on the page (read the page again)' : 'no field has focus: give a ref');
if (el.tagName === 'INPUT' && String(el.type).toLowerCase() === 'password') return "Error: typing a password is the user's to do: ask them to type it";
el.scrollIntoView({ block: 'center', inline: 'center' }); el.focus();
if (el.isContentEditable) { if (@CLEAR) document.execCommand('selectAll', false, null); document.execCommand('insertText', false, @TEXT); }
else if ('value' in el) { var v = @CLEAR ? @TEXT : el.value + @TEXT;
  var proto = el.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : el.tagName === 'SELECT' ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
  var d = Object.getOwnPropertyDescriptor(proto, 'value'); try { if (d && d.set) d.set.call(el, v); else el.value = v; } catch (e) { el.value = v; }
  el.dispatchEvent(new Event('input', { bubbles: true })); el.dispatchEvent(new Event('change', { bubbles: true })); }
else return 'Error: ' + H.line(el) + ' does not take text';
if (@SUBMIT) { if (el.form) { if (el.form.requestSubmit) el.form.requestSubmit(); else el.form.submit(); } else H.key(el, 'Enter'); }
return 'Typed into ' + H.line(el) + (@SUBMIT ? ', then Enter' : ''); })())JS";

// Scripted key events do not set off the browser's default actions, so form submission on Enter
// and the focus move on Tab are done by hand. Tab follows document order and wraps: with three
// stops and focus on index 2, (2 + 1) % 3 gives 0. When the current element is not a stop, indexOf
// gives -1 and the first stop is taken.
constexpr std::string_view kPressKey =
    R"JS((function () { var H = window.__kvo, k = @KEY, el = document.activeElement || document.body;
H.key(el, k);
if (k === 'Enter' && el.form) { if (el.form.requestSubmit) el.form.requestSubmit(); else el.form.submit(); }
if (k === 'Tab') { var c = Array.prototype.filter.call(document.querySelectorAll('a[href], button, input, select, textarea, [tabindex]'), function (e) { return H.shown(e) && !e.disabled && e.tabIndex >= 0; });
  if (c.length) c[(c.indexOf(el) + 1) % c.length].focus(); }
return 'Pressed ' + k + (el !== document.body ? ' on ' + H.line(el) : ''); })())JS";

// A ref wins over direction and amount. An amount of null or 0 means 80% of the window height, so
// 640 in a window 800 high. If the document's scroll position does not change, the nearest
// scrollable ancestor of the element at the window's centre is scrolled instead, and the
// percentage then describes that box. The range is at least 1 to avoid dividing by zero: scrollTop
// 300, scrollHeight 2000 and clientHeight 800 give 300 / 1200, or 25%.
constexpr std::string_view kScroll = R"JS((function () { var H = window.__kvo, r = @R0;
if (r !== null) { var el = H.byRef(r); if (!el) return 'Error: no element ' + r + ' on the page'; el.scrollIntoView({ block: 'center', inline: 'center' }); return 'Scrolled ' + H.line(el) + ' into view'; }
var a = @AMOUNT, d = a ? a : Math.round(innerHeight * 0.8); if (!@DOWN) d = -d;
var box = document.scrollingElement || document.documentElement, before = box.scrollTop; box.scrollTop += d;
if (box.scrollTop === before) { for (var e = document.elementFromPoint(innerWidth / 2, innerHeight / 2); e; e = e.parentElement) { var s = getComputedStyle(e).overflowY;
  if (e.scrollHeight - e.clientHeight > 2 && (s.indexOf('auto') >= 0 || s.indexOf('scroll') >= 0)) { box = e; e.scrollTop += d; break; } } }
var range = Math.max(box.scrollHeight - box.clientHeight, 1);
return (@DOWN ? 'Scrolled down' : 'Scrolled up') + '; ' + Math.round(box.scrollTop / range * 100) + '% of the way down'; })())JS";

// The box is measured after scrolling, since scrolling changes the window-relative coordinates.
// Success is a JSON object in a string, while a missing element gives a plain "Error: " string.
constexpr std::string_view kRefCenter =
    R"JS((function () { var H = window.__kvo, r = @REF, el = H.byRef(r);
if (!el) return 'Error: no element ' + r + ' on the page (read the page again)';
el.scrollIntoView({ block: 'center', inline: 'center' }); var b = el.getBoundingClientRect();
return JSON.stringify({ x: b.left + b.width / 2, y: b.top + b.height / 2, line: H.line(el) }); })())JS";

// elementFromPoint finds no element outside the window, which is reported as 'nothing'. Describing
// a found element also gives it a ref if it had none.
constexpr std::string_view kPointProbe =
    R"JS((function () { var H = window.__kvo, el = document.elementFromPoint(@X, @Y);
return JSON.stringify({ x: @X, y: @Y, line: el ? H.line(el) : 'nothing' }); })())JS";

// Each event goes to the element under its own point, so a drag can leave one element and drop on
// another. `buttons` is 1 while the button is held and 0 on release. Scripted press and release
// events do not produce a click, so a single point calls click() itself. There must be at least
// one point, because P[0] is read at once.
constexpr std::string_view kScriptedDrag = R"JS((function () { var P = @POINTS;
function at(p) { return document.elementFromPoint(p[0], p[1]) || document.body; }
function fire(el, type, p, buttons) { var o = { bubbles: true, cancelable: true, view: window, clientX: p[0], clientY: p[1], pointerType: 'mouse', isPrimary: true, buttons: buttons };
  el.dispatchEvent(type.indexOf('pointer') === 0 ? new PointerEvent(type, o) : new MouseEvent(type, o)); }
var first = P[0], last = P[P.length - 1], e0 = at(first); fire(e0, 'pointerdown', first, 1); fire(e0, 'mousedown', first, 1);
for (var i = 1; i < P.length; i++) { var e = at(P[i]); fire(e, 'pointermove', P[i], 1); fire(e, 'mousemove', P[i], 1); }
var el = at(last); fire(el, 'pointerup', last, 0); fire(el, 'mouseup', last, 0); if (P.length === 1) el.click(); return 'done'; })())JS";

// The body sits in its own function, so its `return` ends only the body. Exceptions at run time
// become "Error: " text, but a syntax error stops the whole script from parsing and never reaches
// the catch. JSON.stringify throws on circular objects and gives undefined for functions; both
// fall back to String(r).
constexpr std::string_view kJavascript =
    R"JS((function () { var r; try { r = (function () { @BODY})(); } catch (e) { return 'Error: ' + (e && e.message); }
if (r && typeof r.then === 'function') return 'A promise (not awaited): return a value, or read it again later';
var t; if (typeof r === 'string') t = r; else if (r === undefined) t = 'undefined'; else { try { t = JSON.stringify(r); } catch (e) { t = undefined; } if (t === undefined) t = String(r); }
if (t.length > 20000) t = t.slice(0, 20000) + '\u2026'; return t; })())JS";

// Fills every "@NAME" of a template in one pass over the template, so an argument's own text is
// never read as a mark; the values are JSON literals or fixed texts.
std::string fill(std::string_view templ,
                 std::initializer_list<std::pair<std::string_view, std::string>> values) {
  std::string out;
  for (std::size_t i = 0; i < templ.size();) {
    bool filled = false;
    // The first listed name that matches wins, so within one list a name that is the start of
    // another has to come after it. An "@" followed by no listed name is copied as it stands.
    if (templ[i] == '@')
      for (const auto& [name, value] : values)
        if (templ.substr(i + 1, name.size()) == name) {
          out += value;
          i += 1 + name.size();
          filled = true;
          break;
        }
    if (!filled) out += templ[i++];
  }
  return out;
}

// JSON has no NaN or infinity, so those become null; the scroll script reads a null amount as its
// default distance.
std::string number_literal(double d) {
  return std::isfinite(d) ? json::write(json::Value(d)) : "null";
}
std::string bool_literal(bool b) { return b ? "true" : "false"; }

// Only a JSON true counts; the string "true" and the number 1 are false.
bool is_true(const json::Value* v) { return v && v->is_bool() && v->as_bool(); }
// Arguments that are not an object read as if every key were missing, so the tools fall back to
// their defaults.
const json::Value* arg(const json::Value& args, std::string_view key) {
  return args.is_object() ? args.find(key) : nullptr;
}
// A value of another type is treated like a missing one: the number 5 gives the fallback, not "5".
std::string text_or(const json::Value& args, std::string_view key, std::string fallback) {
  const json::Value* v = arg(args, key);
  return v && v->is_string() ? v->as_string() : std::move(fallback);
}
// The missing case is the bare word null, not a quoted string, because the type and scroll scripts
// test `r !== null` to choose between a ref and their default target.
std::string ref_literal(const json::Value& args) {
  const json::Value* v = arg(args, "ref");
  return v && v->is_string() && !v->as_string().empty() ? json_string_literal(v->as_string())
                                                        : "null";
}
long long clamped_max(const json::Value& args, double fallback, double low, double high) {
  const json::Value* v = arg(args, "max_chars");
  double d = v && v->is_number() ? v->to_f64() : fallback;
  // std::clamp would pass NaN through, and casting NaN to an integer is undefined. Infinity needs
  // no such step, as the clamp brings it to a limit. With limits 1000 and 200000, 50 becomes 1000
  // and 1500.9 becomes 1500.
  if (std::isnan(d)) d = fallback;
  return static_cast<long long>(std::trunc(std::clamp(d, low, high)));
}

}  // namespace

// The text can go in front of every script because it does nothing when `window.__kvo` exists. The
// ref counter therefore keeps counting across scripts, and refs stay unique until a new document
// is loaded.
const std::string& page_helper_prelude() {
  static const std::string prelude(kPrelude);
  return prelude;
}

// The script has to be a single expression, since it lands inside `return (...)`. The helper is a
// statement and so needs the enclosing function; it runs before the try, so only the script's own
// exceptions become "Error: " text.
std::string wrap_page_script(std::string_view script) {
  return "(function () { " + page_helper_prelude() + "\ntry { return (" + std::string(script) +
         "); } catch (e) { return 'Error: ' + e.message; } })()";
}

// The result includes its quotes, so templates must not add their own: a"b becomes "a\"b". If the
// writer gives nothing, null keeps the place filled with a valid expression.
std::string json_string_literal(std::string_view text) {
  std::string out = json::write(json::Value(text));
  return out.empty() ? "null" : out;
}

std::optional<std::string> page_tool_script(std::string_view tool, const json::Value& args) {
  std::string script;
  if (tool == "find") {
    script = fill(kFind, {{"Q", json_string_literal(text_or(args, "query", ""))}});
  } else if (tool == "read_page") {
    const json::Value* filter = arg(args, "filter");
    // Any filter other than exactly "all" leaves paragraph-like text out.
    const bool all = filter && filter->is_string() && filter->as_string() == "all";
    script = fill(kReadPage, {{"MAX", std::to_string(clamped_max(args, 30000, 1000, 200000))},
                              {"ALL", bool_literal(all)}});
  } else if (tool == "get_page_text") {
    script = fill(kPageText, {{"MAX", std::to_string(clamped_max(args, 20000, 500, 200000))}});
  } else if (tool == "type") {
    script = fill(kType, {{"R0", ref_literal(args)},
                          {"CLEAR", bool_literal(is_true(arg(args, "clear")))},
                          {"TEXT", json_string_literal(text_or(args, "text", ""))},
                          {"SUBMIT", bool_literal(is_true(arg(args, "submit")))}});
  } else if (tool == "press_key") {
    const json::Value* key = arg(args, "key");
    const std::string k =
        key && key->is_string() && !key->as_string().empty() ? key->as_string() : "Enter";
    script = fill(kPressKey, {{"KEY", json_string_literal(k)}});
  } else if (tool == "scroll") {
    const json::Value* direction = arg(args, "direction");
    // A missing or unknown direction scrolls down.
    const bool up = direction && direction->is_string() && direction->as_string() == "up";
    const json::Value* amount = arg(args, "amount");
    script =
        fill(kScroll, {{"R0", ref_literal(args)},
                       {"AMOUNT", amount && amount->is_number() ? number_literal(amount->to_f64())
                                                                : std::string("null")},
                       {"DOWN", bool_literal(!up)}});
  } else {
    // Returned before wrapping, so an unknown tool name yields no script at all.
    return std::nullopt;
  }
  return wrap_page_script(script);
}

std::string ref_center_script(std::string_view ref) {
  return wrap_page_script(fill(kRefCenter, {{"REF", json_string_literal(ref)}}));
}

std::string point_probe_script(double x, double y) {
  return wrap_page_script(fill(kPointProbe, {{"X", number_literal(x)}, {"Y", number_literal(y)}}));
}

std::string scripted_drag_script(const std::vector<std::pair<double, double>>& points) {
  json::Value list = json::Value::array();
  for (const auto& [x, y] : points) {
    json::Value pair = json::Value::array();
    // A coordinate that is not finite becomes 0, so the script always receives pairs of numbers,
    // such as [[10,20],[30,40]].
    pair.push_back(std::isfinite(x) ? json::Value(x) : json::Value(0.0));
    pair.push_back(std::isfinite(y) ? json::Value(y) : json::Value(0.0));
    list.push_back(std::move(pair));
  }
  return wrap_page_script(fill(kScriptedDrag, {{"POINTS", json::write(list)}}));
}

std::string javascript_tool_script(std::string_view code, bool statements) {
  // The line break after the code ends a trailing `//` comment, which would otherwise swallow the
  // closing brackets. The opening bracket on the same line as `return` matters too: if the code
  // starts with a line break, a bare `return` would end there and give undefined.
  const std::string body =
      statements ? std::string(code) + "\n" : "return (" + std::string(code) + "\n);";
  // The code goes in last: a "@" inside it must stay as written.
  const std::string templ(kJavascript);
  const std::size_t at = templ.find("@BODY");
  // The 5 is the length of "@BODY".
  return templ.substr(0, at) + body + templ.substr(at + 5);
}

// A JSON string is unquoted and any other value is written back as JSON, so "\"hi\"" gives hi and
// {"a":1} stays an object's text. An answer that does not parse is passed on as it is, unless it
// is empty or only whitespace.
std::expected<std::string, std::string> page_answer_text(std::string_view answer) {
  std::string text;
  if (auto parsed = json::parse(answer)) {
    if (parsed->is_null())
      text = "null";
    else if (parsed->is_string())
      text = parsed->as_string();
    else
      text = json::write(*parsed);
  } else {
    const bool blank = std::ranges::all_of(answer, [](char c) {
      return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
    if (blank) return std::unexpected(std::string("the page did not answer"));
    text = std::string(answer);
  }
  // Tested after decoding, so it applies to parsed strings and raw text alike. Code run by the
  // JavaScript tool that returns such a string itself is also reported as an error. The prefix is
  // 7 characters long.
  if (text.starts_with("Error: ")) return std::unexpected(text.substr(7));
  return text;
}

}  // namespace app
