#include "app/src/views/window_colors.h"

namespace app {

WindowColors window_colors(bool dark) {
  using ui::rgb;
  if (dark)
    return {.background = rgb(0x1c1c1e),
            .sidebar = rgb(0x232326),
            .border = rgb(0x36363a),
            .text = rgb(0xe8e8ea),
            .text_muted = rgb(0xa0a0a8),
            .text_faint = rgb(0x75757d),
            .hover = rgb(0x2e2e33),
            .selected = rgb(0x38383f),
            .tint = rgb(0x44444c),
            .accent = rgb(0x5b8cff),
            .red = rgb(0xff6b6b),
            .bubble = rgb(0x2c2c31),
            .notice = rgb(0xe8e8ea),
            .notice_text = rgb(0x1c1c1e)};
  return {.background = rgb(0xffffff),
          .sidebar = rgb(0xf6f6f4),
          .border = rgb(0xe3e3e0),
          .text = rgb(0x1f1f1e),
          .text_muted = rgb(0x6b6b68),
          .text_faint = rgb(0x9a9a96),
          .hover = rgb(0xebebe8),
          .selected = rgb(0xe2e2de),
          .tint = rgb(0xd8d8d4),
          .accent = rgb(0x2f6fed),
          .red = rgb(0xd93f3f),
          .bubble = rgb(0xf1f1ee),
          .notice = rgb(0x1f1f1e),
          .notice_text = rgb(0xffffff)};
}

}  // namespace app
