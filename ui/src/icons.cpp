/*
 * Answers requests for SVG documents from one map that keeps the outcome of each attempt, good or
 * bad. Added icons hold their text until get first needs it parsed; a source the map does not know
 * is passed to SvgDocument::load and stored under the same key.
 */
#include "ui/src/icons.h"

#include <cstdio>

namespace ui {

IconSet& IconSet::shared() {
  static IconSet set;
  return set;
}

void IconSet::add(std::string name, std::span<const uint8_t> svg_bytes) {
  add(std::move(name),
      std::string_view(reinterpret_cast<const char*>(svg_bytes.data()), svg_bytes.size()));
}

void IconSet::add(std::string name, std::string_view svg_text) {
  // Adding a name again replaces the whole entry, so the old document and failure mark go and the
  // next get parses the new text.
  entries_[std::move(name)] = Entry{std::string(svg_text), nullptr, false};
}

bool IconSet::contains(std::string_view name) const { return entries_.contains(std::string(name)); }

std::shared_ptr<SvgDocument> IconSet::get(std::string_view source) {
  std::string key(source);
  auto found = entries_.find(key);
  if (found == entries_.end()) {
    auto loaded = SvgDocument::load(key);
    Entry entry;
    if (loaded) {
      entry.doc = *loaded;
    } else {
      entry.failed = true;
      std::fprintf(stderr, "icons: %s\n", loaded.error().c_str());
    }
    found = entries_.emplace(key, std::move(entry)).first;
    return found->second.doc;
  }
  Entry& entry = found->second;
  // A failed entry is not parsed again; it keeps returning null.
  if (entry.doc == nullptr && !entry.failed) {
    auto parsed = SvgDocument::parse(
        std::span(reinterpret_cast<const uint8_t*>(entry.bytes.data()), entry.bytes.size()));
    if (parsed) {
      entry.doc = *parsed;
    } else {
      entry.failed = true;
      std::fprintf(stderr, "icons: %s: %s\n", key.c_str(), parsed.error().c_str());
    }
  }
  return entry.doc;
}

}  // namespace ui
