// In a file of its own: curl.h brings the Windows headers, whose macros
// would rename operations in the files that include it.
#include "support/HttpLibrary.h"

#include <curl/curl.h>

namespace testsupport {

HttpLibrary::HttpLibrary() : m_Ready(curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK) {}

HttpLibrary::~HttpLibrary() {
    if (m_Ready) curl_global_cleanup();
}

}  // namespace testsupport
