#pragma once
// What the engine build must match on this machine, and the names engine files have here.
#include <string_view>

namespace platform {

// The operating system's name as engine packages know it.
inline constexpr std::string_view kHostOs = "linux";
// The name part engine package names use for this system ("linux-x64").
inline constexpr std::string_view kPackageOsPart = "linux";
// The processor architecture as engine packages know it.
#if defined(__aarch64__)
inline constexpr std::string_view kHostArch = "arm64";
#else
inline constexpr std::string_view kHostArch = "x64";
#endif
// Appended to a program's name to make its file name.
inline constexpr std::string_view kExecutableSuffix = "";

// Whether the processor runs AVX2 code: CPUID leaf 7 EBX bit 5, with the system saving the AVX
// register state. Computed once per process.
bool cpu_has_avx2();

}  // namespace platform
