#pragma once
// The Pango layout behind shaped text; private to the text system and the renderer.

typedef struct _PangoLayout PangoLayout;

namespace ui {

class PangoText {
 public:
  PangoText() = default;
  ~PangoText();
  PangoText(const PangoText&) = delete;
  PangoText& operator=(const PangoText&) = delete;

  PangoLayout* layout = nullptr;
};

}  // namespace ui
