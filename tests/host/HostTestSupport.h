#pragma once

// Helpers shared by the host tests: the fixture host installation, the parts of a recorded
// error report, and a scoped change of the working folder.

#include <unistd.h>

#include <string>

#include "errors/ErrorReport.h"
#include "host/HostLists.h"
#include "support/RecordingUserInterface.h"

namespace quillpress::testing {

inline HostFolders FixtureFolders() {
    const std::string host = std::string(QUILLPRESS_TEST_DATA) + "/host/";
    return {host, host + "Modules/", host + "Sysdefs/"};
}

inline ReportContext TestReportContext() { return {"/opt/quillpress", "https://support.example/quillpress"}; }

// The extra information of a report: the lines between "Extra Info   : " and the empty line.
inline std::string ReportExtra(const std::string& report) {
    const std::string head = "Extra Info   : \r\n";
    const std::string tail = "\r\n\r\nIf the error persists";
    size_t from = report.find(head) + head.size();
    return report.substr(from, report.rfind(tail) - from);
}

inline int ReportNumber(const std::string& report) {
    const std::string head = "Error Number : ";
    return std::stoi(report.substr(report.find(head) + head.size()));
}

// Runs the test in a folder of its own, for reads relative to the working folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) {
        char buffer[4096];
        m_previous = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
        if (::chdir(folder.c_str()) != 0) throw std::runtime_error("cannot enter " + folder);
    }
    ~WorkingFolder() { (void)::chdir(m_previous.c_str()); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::string m_previous;
};

}  // namespace quillpress::testing
