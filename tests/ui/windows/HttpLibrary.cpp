// libcurl's process set-up for the window tests, in a file of its own:
// curl.h brings the Windows headers, whose PostMessage and SendMessage
// macros would rename the window hosts' operations in the files that use
// them.
#include <curl/curl.h>

namespace testsupport {

void StartHttpLibrary() { curl_global_init(CURL_GLOBAL_ALL); }

void StopHttpLibrary() { curl_global_cleanup(); }

}  // namespace testsupport
