#pragma once
// The decoded picture of one attachment, for the step views: the first ask starts its decoding
// off the UI thread, and a later frame finds the result.
#include "app/src/model/transcript.h"
#include "app/src/views/conversation/steps/output_text.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/div.h"
#include "ui/src/paint.h"

#include <optional>

namespace app {

struct Root;

// The image of `picture` ready to draw; none while it is decoded or when it cannot be. `full`
// tells a read step's picture from a thumbnail; each is cached on its own.
std::optional<ui::ImageId> cached_picture(Root& root, const PictureHandle& picture, bool full);

// A framed box of `size` with corners of `radius`: the picture once decoded, else an empty
// placeholder in the hover colour.
ui::Div picture_box(const StepFrame& f, const PictureHandle& picture, bool full, PictureSize size,
                    float radius);

}  // namespace app
