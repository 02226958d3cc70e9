#pragma once
// Writes the log to a scenario's trace: while a recorder lives, every line
// logged at Warning or above reaches ScenarioTrace::logged, in order with
// the scenario's own lines. It sits on the log observer, so a sink the
// scenario installs (a LogCapture, say) sees what it always saw and the
// trace still gets every line. Recorders nest: the newest one records until
// it is gone.
#include "KivBase/Log/Log.h"

#include <cstddef>
#include <string>

namespace Kiv::Testing {

class ScenarioTrace;

class ScenarioLogRecorder {
public:
    explicit ScenarioLogRecorder(ScenarioTrace& trace);
    ~ScenarioLogRecorder();
    ScenarioLogRecorder(const ScenarioLogRecorder&) = delete;
    ScenarioLogRecorder& operator=(const ScenarioLogRecorder&) = delete;

private:
    ScenarioTrace* mpPreviousTrace;
    Kiv::Base::LogSink mPreviousObserver;
};

// What a check reports about the trace of the scenario NAME: the count of
// undeclared Error lines and the first LIMIT of them, then each expected
// Error line that was not logged; one line each, empty when all is well.
std::string undeclaredErrorReport(const std::string& name, const ScenarioTrace& trace, size_t limit);

} // namespace Kiv::Testing
