#pragma once
// The desktop around the window: its light or dark setting, opening URLs (through xdg-open) and
// the error box (through zenity). The file and folder dialogs are file_dialog.h's.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "ui/src/platform.h"

namespace ui {

// The desktop's preference where it can be read (GTK_THEME, the GTK settings files), else light.
Appearance desktop_appearance();

enum class DesktopError { CannotShow };
std::string to_string(DesktopError error);

// Hands the URL to the desktop's opener as one argument and waits until the opener has handed
// it on: why it could not be opened, if it could not. Blocks the thread that calls it.
std::expected<void, std::string> open_url_and_wait(const std::string& url);

// An error message box through zenity, waiting until the person closes it; CannotShow when there
// is no zenity or it could not show the box.
std::expected<void, DesktopError> show_error_dialog(const std::string& caption,
                                                    const std::string& text);

// An executable of that name on PATH, if any.
std::optional<std::filesystem::path> find_program(const std::string& name);

}  // namespace ui
