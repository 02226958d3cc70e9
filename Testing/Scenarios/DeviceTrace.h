#pragma once
// Where a player's device writes what it chooses: a scenario's trace, or
// the host's trace when the device plays in the game itself. Actors are
// named by the sink.
#include <string>

namespace Kiv::Testing {

class DeviceTrace {
public:
    virtual ~DeviceTrace() = default;
    // Appends a printf-style line (long lines are kept whole).
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The name of an object (an actor), made on first sight.
    virtual const std::string& nameOf(const void* object) = 0;

protected:
    // One finished line, without its line feed.
    virtual void write(std::string line) = 0;
};

} // namespace Kiv::Testing
