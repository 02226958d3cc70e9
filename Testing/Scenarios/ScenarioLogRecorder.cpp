/*
 * Routes observed log lines to one current trace, which recorders swap in and put back under the
 * mutex the callback also takes, and turns a trace's error bookkeeping into a text report.
 */
#include "Testing/Scenarios/ScenarioLogRecorder.h"

#include "KivBase/Log/LogObserver.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <mutex>

namespace Kiv::Testing {

namespace {

std::mutex gMutex;
ScenarioTrace* gpTrace = nullptr;

void recordLine(Kiv::Base::LogLevel level, const char*, int, const char* text)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gpTrace)
        gpTrace->logged(level, text);
}

} // namespace

ScenarioLogRecorder::ScenarioLogRecorder(ScenarioTrace& trace)
{
    std::lock_guard<std::mutex> lock(gMutex);
    mpPreviousTrace = gpTrace;
    gpTrace = &trace;
    mPreviousObserver = Kiv::Base::setLogObserver(&recordLine);
}

ScenarioLogRecorder::~ScenarioLogRecorder()
{
    // Puts back what this recorder found, so nested recorders must end in reverse order of
    // creation.
    std::lock_guard<std::mutex> lock(gMutex);
    gpTrace = mpPreviousTrace;
    Kiv::Base::setLogObserver(mPreviousObserver);
}

std::string undeclaredErrorReport(const std::string& name, const ScenarioTrace& trace, size_t limit)
{
    std::string report;
    const std::vector<std::string>& undeclared = trace.undeclaredErrors();
    if (!undeclared.empty()) {
        report += name + ": " + std::to_string(undeclared.size()) + " undeclared error line" +
                  (undeclared.size() == 1 ? "" : "s") + "\n";
        // The limit shortens only this list: 5 errors with a limit of 2 still report "5 undeclared
        // error lines", followed by two of them.
        for (size_t i = 0; i < undeclared.size() && i < limit; ++i)
            report += "  " + undeclared[i] + "\n";
    }
    for (const std::string& fragment : trace.unmetExpectations())
        report += name + ": an expected error holding \"" + fragment + "\" was not logged\n";
    return report;
}

} // namespace Kiv::Testing
