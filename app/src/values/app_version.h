#pragma once
// What the build made the application from: the project's version and the C++ standard, both as
// the top CMakeLists.txt sets them, compiled into app_version.cpp alone so that a new version
// rebuilds one file.
#include <string_view>

namespace app {

// The application's own version ("0.1.3"), which the update check compares against.
extern const std::string_view kAppVersion;
// How the application names itself to the servers it asks: "quelvarine-desktop/0.1.3".
extern const std::string_view kAppUserAgent;
// The C++ standard the build compiles with: "C++23".
extern const std::string_view kCxxStandard;

}  // namespace app
