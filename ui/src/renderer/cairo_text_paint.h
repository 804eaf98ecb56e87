#pragma once
// Text painted while several threads paint strips of one frame. Pango is not safe from several
// threads at once: text is readied on the calling thread to paint from its recording alone, and
// while the threads run, a paint that still goes through pango (a row the text system could not
// record) holds one lock they share.

#include <mutex>
#include <vector>

#include "ui/src/scene.h"

typedef struct _cairo cairo_t;

namespace ui {

class TextPaint {
 public:
  // On the calling thread, before the strips are handed out: readies the text among
  // `primitives` that reaches `area` to paint on any thread.
  static void prepare(const std::vector<scene::Primitive>& primitives, const Bounds& area);

  // Paints a text, line or wrapped line of the scene; `beside_others` while other threads paint
  // too.
  void paint(cairo_t* cr, const scene::Primitive& text, bool beside_others);

  // Runs `work`, which may reach pango, under the lock while other threads paint.
  template <class Work>
  void with_pango(bool beside_others, Work&& work) {
    if (!beside_others) return work();
    std::lock_guard lock(pango_);
    work();
  }

 private:
  std::mutex pango_;
};

}  // namespace ui
