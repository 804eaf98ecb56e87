#include "ui/src/fonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

namespace ui {

namespace {

// "binding=same" keeps the alias as strong as the name asked for, so the installed face wins over
// whatever default the system configuration would pick for an unknown family.
constexpr std::string_view kAliases = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>Segoe UI</family>
    <prefer><family>DejaVu Sans</family><family>Liberation Sans</family></prefer>
  </alias>
  <alias binding="same">
    <family>Georgia</family>
    <prefer><family>DejaVu Serif</family><family>Liberation Serif</family></prefer>
  </alias>
  <alias binding="same">
    <family>Consolas</family>
    <prefer><family>DejaVu Sans Mono</family><family>Liberation Mono</family></prefer>
  </alias>
  <alias binding="same">
    <family>system-ui</family>
    <prefer><family>DejaVu Sans</family></prefer>
  </alias>
</fontconfig>
)";

}  // namespace

std::string_view font_aliases_xml() { return kAliases; }

FcConfig* load_font_config() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) {
    std::fputs("fonts: fontconfig could not load the system configuration\n", stderr);
    return nullptr;
  }
  std::string xml(kAliases);
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()),
                                      FcTrue)) {
    std::fputs("fonts: the font aliases could not be parsed\n", stderr);
  }
  return config;
}

}  // namespace ui
