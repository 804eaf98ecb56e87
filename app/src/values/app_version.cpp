#include "app/src/values/app_version.h"

// The top CMakeLists.txt defines both for this file.
#if !defined(QV_APP_VERSION) || !defined(QV_CXX_STANDARD)
#error "the build defines QV_APP_VERSION and QV_CXX_STANDARD for this file"
#endif

namespace app {

constinit const std::string_view kAppVersion = QV_APP_VERSION;
constinit const std::string_view kAppUserAgent = "quelvarine-desktop/" QV_APP_VERSION;
constinit const std::string_view kCxxStandard = QV_CXX_STANDARD;

}  // namespace app
