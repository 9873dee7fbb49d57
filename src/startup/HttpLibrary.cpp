// libcurl's process set-up, in a file of its own: curl.h brings the Windows
// headers, whose macros would rename the window operations elsewhere.
#include "startup/InstallerRun.h"

#include <curl/curl.h>

namespace startup {

int StartCurl() { return static_cast<int>(curl_global_init(CURL_GLOBAL_ALL)); }

void StopCurl() { curl_global_cleanup(); }

}  // namespace startup
