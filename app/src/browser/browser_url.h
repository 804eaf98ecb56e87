#pragma once
// What the browser makes of a typed or handed address: an http or https address, a web search
// for the text, or a refusal. Pure functions on text.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The scheme before the first ":" (without it), when the text starts with one.
std::optional<std::string_view> url_scheme(std::string_view text);
// "localhost", a name ending in ".localhost", or a dotted IPv4 address, read up to the first
// "/", "?", "#" or ":".
bool is_local_host(std::string_view text);
// The text after "://" up to the first "/", "?" or "#" (port and user part kept).
std::string url_host(std::string_view address);
// The address a tab loads for what was typed, or "open_browser needs a url" / "only http and
// https pages can be shown, not {scheme}:".
std::expected<std::string, std::string> normalize_browser_url(std::string_view input);

}  // namespace app
