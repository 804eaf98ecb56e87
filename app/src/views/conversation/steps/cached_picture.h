#pragma once
// A picture of a tool step in its framed box: drawn once the picture cache has it decoded.
#include "app/src/model/output_text.h"
#include "app/src/model/transcript.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/div.h"

namespace app {

// A framed box of `size` with corners of `radius`: the picture once decoded (a read step's at the
// transcript's large size when `full`, else as a thumbnail), else an empty placeholder in the
// hover colour.
ui::Div picture_box(const StepFrame& f, const PictureHandle& picture, bool full, PictureSize size,
                    float radius);

}  // namespace app
