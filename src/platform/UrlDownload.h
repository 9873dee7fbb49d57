#pragma once
// The system's URL download service: URLDownloadToFileW of urlmon on
// Windows, libcurl on POSIX standing in for it. The caller sees its
// progress through a BindStatusSink, the portable face of the bind-status
// callback urlmon calls, and gets urlmon's HRESULTs back on either side.
#include <cstdint>
#include <string>

namespace platform {

// HRESULTs as signed 32-bit numbers: 0 is success, negative is failure.
namespace hresult {
constexpr int32_t kOk = 0;                                                   // S_OK
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);                 // E_FAIL
constexpr int32_t kNotImplemented = static_cast<int32_t>(0x80004001u);       // E_NOTIMPL
constexpr int32_t kAbort = static_cast<int32_t>(0x80004004u);                // E_ABORT
constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x8007000Eu);          // E_OUTOFMEMORY
constexpr int32_t kPathNotFound = static_cast<int32_t>(0x80070003u);         // from ERROR_PATH_NOT_FOUND
constexpr int32_t kAccessDenied = static_cast<int32_t>(0x80070005u);         // E_ACCESSDENIED
constexpr int32_t kDiskFull = static_cast<int32_t>(0x80070070u);             // from ERROR_DISK_FULL
constexpr int32_t kInetCannotConnect = static_cast<int32_t>(0x800C0004u);    // INET_E_CANNOT_CONNECT
constexpr int32_t kInetResourceNotFound = static_cast<int32_t>(0x800C0005u); // INET_E_RESOURCE_NOT_FOUND
constexpr int32_t kInetObjectNotFound = static_cast<int32_t>(0x800C0006u);   // INET_E_OBJECT_NOT_FOUND
constexpr int32_t kInetDataNotAvailable = static_cast<int32_t>(0x800C0007u); // INET_E_DATA_NOT_AVAILABLE
constexpr int32_t kInetDownloadFailure = static_cast<int32_t>(0x800C0008u);  // INET_E_DOWNLOAD_FAILURE
constexpr int32_t kInetAuthenticationRequired = static_cast<int32_t>(0x800C0009u);  // INET_E_AUTHENTICATION_REQUIRED
constexpr int32_t kInetConnectionTimeout = static_cast<int32_t>(0x800C000Bu);       // INET_E_CONNECTION_TIMEOUT
constexpr int32_t kInetUnknownProtocol = static_cast<int32_t>(0x800C000Du);         // INET_E_UNKNOWN_PROTOCOL
constexpr int32_t kInetSecurityProblem = static_cast<int32_t>(0x800C000Eu);         // INET_E_SECURITY_PROBLEM
constexpr int32_t kInetRedirectFailed = static_cast<int32_t>(0x800C0014u);          // INET_E_REDIRECT_FAILED
constexpr int32_t kInetInvalidCertificate = static_cast<int32_t>(0x800C0019u);      // INET_E_INVALID_CERTIFICATE
}  // namespace hresult

// BINDSTATUS values the service passes to OnProgress.
namespace bindstatus {
constexpr uint32_t kConnecting = 2;         // BINDSTATUS_CONNECTING
constexpr uint32_t kDownloadingData = 5;    // BINDSTATUS_DOWNLOADINGDATA
}  // namespace bindstatus

// What a download reports to its owner. Called on the thread that runs
// DownloadUrlToFile, never concurrently.
class BindStatusSink {
public:
    virtual ~BindStatusSink() = default;

    // The binding of the download begins: binding identifies it (Windows:
    // the IBinding, not reference-counted for the sink; POSIX: the transfer
    // handle). Valid only until DownloadUrlToFile returns. The answer is
    // ignored by the service.
    virtual int32_t OnStartBinding(void* binding) = 0;

    // Progress: progress of max units (max 0: unknown), status a
    // bindstatus value, text a status text or null. Answering
    // hresult::kAbort aborts the download, which then ends with kAbort.
    virtual int32_t OnProgress(uint32_t progress, uint32_t max, uint32_t status, const wchar_t* text) = 0;

    // The service asks for bind information. A non-null codePage receives
    // the code page in which the address is to be sent.
    virtual int32_t GetBindInfo(uint32_t* codePage) = 0;
};

// True where the service asks OnProgress at least once a second even while
// no data arrives (POSIX), so that an abort ends a silent transfer within
// about a second. False where it asks only when the transfer moves
// (urlmon): a silent connection is then aborted only once it speaks or ends.
extern const bool kUrlDownloadPollsSink;

// True where the service itself ends a redirect loop (POSIX: after 30
// hops). On Windows the download ends one after 30 redirects that urlmon
// reports to the callback; Wine's urlmon follows a loop without reporting
// it and without an end.
extern const bool kUrlDownloadEndsRedirectLoops;

// What a download learnt of the resource besides its bytes.
struct UrlDownloadFacts {
    std::wstring finalAddress;   // after the redirects; the address itself when none was seen
    int64_t announcedLength = -1;  // the answer's Content-Length; -1 when none was announced
};

// Downloads address into the file at path on the calling thread and
// returns the HRESULT: hresult::kOk when the service reports the body done.
// Redirects are followed. A failure leaves no partial file at path. A
// connection or an answer that stays silent for silenceSeconds fails. facts
// is filled as far as it was learnt, on success and failure.
// The service may still report success for a body that the server cut short
// (even before any byte): the caller compares the file with the announced
// length.
// Windows: the thread must have initialised COM (ComApartment); a binding
// silent for silenceSeconds is aborted from a watchdog thread.
// POSIX: http, https and file addresses, blanks and bytes outside ASCII
// percent-encoded on the way out as urlmon does; at most 30 redirects; a
// connection attempt ends after 60 s; an HTTP status of 400 or more is a
// failure.
int32_t DownloadUrlToFile(const std::wstring& address, const std::wstring& path, BindStatusSink& sink,
                          long silenceSeconds, UrlDownloadFacts& facts);

}  // namespace platform
