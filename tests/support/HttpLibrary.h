#pragma once
// libcurl's process-wide set-up for a test program, made once by the shared
// main (TestMain.cpp) before any test or child role runs and undone when it
// returns, so that no test, fixture or server wrapper starts the library
// itself.
namespace testsupport {

class HttpLibrary {
public:
    HttpLibrary();   // curl_global_init(CURL_GLOBAL_ALL)
    ~HttpLibrary();  // curl_global_cleanup, when it was started
    HttpLibrary(const HttpLibrary&) = delete;
    HttpLibrary& operator=(const HttpLibrary&) = delete;

    bool Ready() const { return m_Ready; }

private:
    bool m_Ready;
};

}  // namespace testsupport
