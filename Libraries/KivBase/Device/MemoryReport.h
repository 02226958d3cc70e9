#pragma once
// The low-memory report: "kiv_memory_report.txt" in the private temporary
// folder, rewritten at every memory warning and deleted at every orderly
// transition, so a report found at start-up tells that the previous run was
// killed under memory pressure. Main thread only.

namespace Kiv::Base {

// Rewrites the report from gDeviceInfo. A null reason reads "Memory Crash";
// a non-null extra text is added at the end. An unwritable report is skipped
// silently.
void writeMemoryReport(const char* extraText, const char* reason);

// Removes the report; the removal's result, or 0 when there is none.
int deleteMemoryReport();

// The report's path (built on first use and kept); empty when no private
// folder is available.
const char* memoryReportPath();

// Forgets the kept path, so the next use builds it again (for tests that
// move the private folder).
void forgetMemoryReportPath();

} // namespace Kiv::Base
