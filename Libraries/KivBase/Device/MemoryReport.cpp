/*
 * Writes a plain-text snapshot of memory use and device facts to one file in the temporary folder,
 * and deletes it on request. writeMemoryReport() takes its figures from gDeviceInfo and the host
 * profile, so the device fields show their defaults until the record has been filled. Writer and
 * deleter both get the file's place from memoryReportPath(), which caches it, and an empty path
 * makes both give up quietly.
 */
#include "KivBase/Device/MemoryReport.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Files/FileIo.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "Platform/Foundation/HostProfile.h"

#include <string>

namespace Kiv::Base {

namespace {

constexpr uint32_t kReportPathSize = 1024;
constexpr const char* kReportFile = "kiv_memory_report.txt";

// Filled on first use and kept, so a warning under memory pressure builds no
// path.
char gReportPath[kReportPathSize];

// Divides by 1024 * 1024, so 3145728 bytes print as 3.00 MB.
double megabytes(uint64_t bytes) { return double(bytes) / 1048576.0; }

} // namespace

const char* memoryReportPath()
{
    if (gReportPath[0] == '\0') {
        // The private temporary folder (it always ends in "/"). No report
        // without one, and no message either: the report is best effort.
        std::string folder = Kiv::Platform::HostProfile::current().folderPath(Kiv::Platform::kFolderTemporary);
        // Any failure empties the buffer again, which removes a half-built path and makes the next
        // call try afresh.
        if (folder.empty() || strCopy(gReportPath, sizeof(gReportPath), folder.c_str()) != 0
            || strAppend(gReportPath, sizeof(gReportPath), kReportFile) != 0)
            gReportPath[0] = '\0';
    }
    return gReportPath;
}

// Callers of memoryReportPath() hold a pointer into this same buffer, so a path they kept becomes
// empty too.
void forgetMemoryReportPath() { gReportPath[0] = '\0'; }

void writeMemoryReport(const char* extraText, const char* reason)
{
    // The figures are read before the path is built and the file opened, so the report's own work
    // doesn't count in them. getMemoryUsed() also raises the recorded peak, even if no report gets
    // written.
    uint64_t used = gDeviceInfo.getMemoryUsed();
    uint64_t available = gDeviceInfo.getMemoryAvailable();
    uint64_t budget = Kiv::Platform::HostProfile::current().memoryBudget();
    const char* path = memoryReportPath();
    if (path[0] == '\0')
        return;
    // The w+ mode empties an existing file, so only the latest report is kept.
    std::FILE* report = fileOpen(path, "w+");
    if (!report)
        return;
    const DeviceInfo& device = gDeviceInfo;
    filePrintf(report, "Reason:              %s\n", reason ? reason : "Memory Crash");
    filePrintf(report, "Hardware ID:         %s\n", device.getHardwareIdName());
    filePrintf(report, "Hardware ID Name:    %s\n", device.getMachine());
    filePrintf(report, "Hardware Device ID:  %s\n", device.getInstallId());
    filePrintf(report, "Hardware CPU Cores:  %d\n", int(device.getCpuCores()));
    filePrintf(report, "Hardware RAM:        %llu bytes\n", (unsigned long long)device.getRamBytes());
    filePrintf(report, "Hardware VRAM:       %llu bytes\n", (unsigned long long)device.mVramBytes);
    filePrintf(report, "\n");
    filePrintf(report, "Memory Used:         %llu bytes (%.2f MB)\n", (unsigned long long)used, megabytes(used));
    filePrintf(report, "Memory Free:         %llu bytes (%.2f MB)\n", (unsigned long long)available,
        megabytes(available));
    filePrintf(report, "Memory Max:          %llu bytes (%.2f MB)\n", (unsigned long long)budget, megabytes(budget));
    filePrintf(report, "\n");
    filePrintf(report, "OS Version:          %s\n", device.getOsText());
    filePrintf(report, "Country Code:        %s\n", device.getCountry());
    filePrintf(report, "Preferred Languages: %s\n", device.getPreferredLanguages());
    filePrintf(report, "\n");
    // A null extra text leaves out the whole block, including its blank line.
    if (extraText) {
        filePrintf(report, "%s\n", extraText);
        filePrintf(report, "\n");
    }
    fileClose(report);
}

// With no path or no file there is nothing to do and the answer is 0, so repeated calls are fine.
// Otherwise the result is that of fileRemove().
int deleteMemoryReport()
{
    const char* path = memoryReportPath();
    if (path[0] == '\0' || !fileExists(path))
        return 0;
    return fileRemove(path);
}

} // namespace Kiv::Base
