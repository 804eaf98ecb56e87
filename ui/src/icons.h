#pragma once
// The icon set: SVG bytes the application supplies by name, parsed on first use. Sources that
// are not icon names are read as SVG files and kept too.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/src/svg.h"

namespace ui {

class IconSet {
 public:
  static IconSet& shared();

  void add(std::string name, std::span<const uint8_t> svg_bytes);
  void add(std::string name, std::string_view svg_text);
  bool contains(std::string_view name) const;

  // The document for an icon name or file path; null when neither gives a readable SVG (the
  // failure is reported once on standard error).
  std::shared_ptr<SvgDocument> get(std::string_view source);

 private:
  struct Entry {
    std::string bytes;
    std::shared_ptr<SvgDocument> doc;
    bool failed = false;
  };
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace ui
