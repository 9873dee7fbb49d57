#pragma once
// Owners of libcurl's handles, one move-only owner per kind, on the
// project's handle template: an easy handle (curl_easy_cleanup) and a
// header list (curl_slist_free_all). The library must have been started
// (curl_global_init) before a handle is made.
#include "platform/UniqueHandle.h"

#include <string>

typedef void CURL;
struct curl_slist;

namespace http {

struct EasyTraits {
    using Type = CURL*;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type handle) noexcept;
};
using EasyHandle = platform::UniqueHandle<EasyTraits>;

// A new easy handle (curl_easy_init); empty when libcurl could not make one.
EasyHandle NewEasyHandle();

struct HeaderListTraits {
    using Type = curl_slist*;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type list) noexcept;
};

// The request headers of a transfer. It must outlive every transfer of a
// handle that was given Get(): libcurl keeps the pointer.
class HeaderList {
public:
    // Appends one header line ("Name: value"). False when libcurl could not
    // copy it; the list is then unchanged.
    bool Append(const std::string& line);
    // The list for CURLOPT_HTTPHEADER; null while it is empty.
    curl_slist* Get() const { return m_List.Get(); }

private:
    platform::UniqueHandle<HeaderListTraits> m_List;
};

}  // namespace http
