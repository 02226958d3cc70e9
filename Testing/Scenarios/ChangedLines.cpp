/*
 * Compares lines by position against the stored last state, which each write replaces whole, so
 * lines dropped from a shorter list leave no trace line.
 */
#include "Testing/Scenarios/ChangedLines.h"

#include "Testing/Scenarios/ScenarioTrace.h"

namespace Kiv::Testing {

void ChangedLines::write(const std::vector<std::string>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (i >= mLast.size() || mLast[i] != lines[i])
            mTrace.line("%s", lines[i].c_str());
    mLast = lines;
}

void ChangedLines::writeAll() const
{
    for (const std::string& line : mLast)
        mTrace.line("%s", line.c_str());
}

} // namespace Kiv::Testing
