#pragma once
#include <sys/types.h>

namespace platform {

// Windows starts any program file, whatever its attributes, and the
// installer starts the package it has just downloaded. Files a download
// creates are therefore made runnable here too (the umask still applies).
constexpr mode_t kDownloadFileMode = 0777;

}  // namespace platform
