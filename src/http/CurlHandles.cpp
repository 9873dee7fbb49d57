#include "http/CurlHandles.h"

#include <curl/curl.h>

namespace http {

void EasyTraits::Close(Type handle) noexcept { curl_easy_cleanup(handle); }

EasyHandle NewEasyHandle() { return EasyHandle(curl_easy_init()); }

void HeaderListTraits::Close(Type list) noexcept { curl_slist_free_all(list); }

bool HeaderList::Append(const std::string& line) {
    // The head stays the same once the list has one; on failure the old
    // list is untouched and still ours.
    curl_slist* grown = curl_slist_append(m_List.Get(), line.c_str());
    if (!grown) return false;
    m_List.Release();
    m_List.Reset(grown);
    return true;
}

}  // namespace http
