#pragma once
// The worker that decodes one picture a tool call returned, off the UI thread.
#include "app/src/core/app_message.h"
#include "app/src/model/transcript.h"

#include <expected>
#include <string>
#include <string_view>

namespace app {

// Decodes PNG, JPEG, GIF, BMP and TGA bytes into one BGRA frame.
std::expected<ui::Picture, std::string> decode_picture_bytes(std::string_view bytes);

// Posts PictureDecoded under `key` with the decoded picture, or none when it cannot be read.
void start_picture_decode(PictureHandle picture, std::string key, AppMessageSender sender);

}  // namespace app
