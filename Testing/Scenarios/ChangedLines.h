#pragma once
// The state lines a replay shows as its frames arrive: each line goes to the
// trace when it differs from the line in its place the last time, so the
// trace holds what changed and when.
#include <string>
#include <vector>

namespace Kiv::Testing {

class ScenarioTrace;

class ChangedLines {
public:
    explicit ChangedLines(ScenarioTrace& trace) : mTrace(trace) {}

    void write(const std::vector<std::string>& lines);
    // Every line of the last state, changed or not.
    void writeAll() const;

private:
    ScenarioTrace& mTrace;
    std::vector<std::string> mLast;
};

} // namespace Kiv::Testing
