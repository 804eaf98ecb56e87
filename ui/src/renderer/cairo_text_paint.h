#pragma once
// How the renderer paints a text primitive: from the text system's recording of what pango
// paints, and through pango for a row the text system could not record.

#include "ui/src/scene.h"

typedef struct _cairo cairo_t;

namespace ui {

// Paints a text, line or wrapped line of the scene in logical pixels; any other primitive
// paints nothing.
void paint_text(cairo_t* cr, const scene::Primitive& text);

}  // namespace ui
