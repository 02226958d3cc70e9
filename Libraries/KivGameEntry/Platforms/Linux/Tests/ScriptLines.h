#pragma once
// Test support for event-script lines: one line that must parse as an event.
#include "KivGameEntry/Platforms/Linux/EventScript.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::GameEntry::Testing {

// The event of a line; a failure of the test when the line does not parse
// or holds no event.
inline HostEvent parseOne(const std::string& line)
{
    HostEvent event;
    bool isEvent = false;
    std::string error;
    EXPECT_TRUE(parseEventLine(line, event, isEvent, error)) << line << ": " << error;
    EXPECT_TRUE(isEvent) << line;
    return event;
}

} // namespace Kiv::GameEntry::Testing
