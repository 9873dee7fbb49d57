#pragma once
// The stand-in collection endpoint (tools/collector), ready on a loopback
// port while the object lives.
//
// Natively the object starts its own collector as a child program on a free
// port. A Windows test under Wine cannot start a Linux program; there,
// scripts/wine-prefix.sh runs one shared collector and wine-run names it in
// NOTAVION_SHARED_COLLECTOR, and the object opens a session of its own on
// it instead: the same fault options, records and location log, and a port
// of its own that closes when the session ends. Tests see no difference.
#include "support/TestFiles.h"
#include "utils/Process.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class Collector {
public:
    // options: the collector's fault options, e.g. L"--status 201", split
    // like the rest of a command line.
    explicit Collector(const std::wstring& options = L"");
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    bool Started() const { return m_Port != 0; }
    std::string Url() const;

    // Stops the collector and returns every record it accepted (one JSON
    // text each; a location request adds {"location_request":{...}}), in
    // the order they arrived. Its port refuses connections afterwards.
    std::vector<std::string> StopAndReadRecords();

private:
    void StartChild(const std::wstring& options);
    void OpenSession(const std::string& sharedUrl, const std::wstring& options);
    std::vector<std::string> StopChild();
    std::vector<std::string> CloseSession();

    std::unique_ptr<Utils::Process> m_Process;
    int m_Port = 0;
    std::string m_Pending;     // child: output read past the PORT line
    // child: its records go to a file, not its standard output, so that a
    // test uploading a lot never blocks the collector on a full pipe.
    std::unique_ptr<TempFolder> m_RecordsFolder;
    std::string m_SessionUrl;  // shared: <shared collector>/s/<id> until closed
};

}  // namespace testsupport
