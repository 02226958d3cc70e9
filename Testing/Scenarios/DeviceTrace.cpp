/*
 * Formats one trace line at whatever length it needs and hands it to the sink's write(): a stack
 * buffer serves short lines, a heap string longer ones.
 */
#include "Testing/Scenarios/DeviceTrace.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace Kiv::Testing {

void DeviceTrace::line(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (length < 0) {
        va_end(again);
        write("(unprintable trace line)");
        return;
    }
    // vsnprintf's length leaves out the terminator: 511 characters fit in buffer, 512 need the
    // second pass.
    if (size_t(length) < sizeof(buffer)) {
        va_end(again);
        write(std::string(buffer, size_t(length)));
        return;
    }
    std::string whole(size_t(length) + 1, '\0');
    std::vsnprintf(whole.data(), whole.size(), format, again);
    va_end(again);
    whole.resize(size_t(length));
    write(std::move(whole));
}

} // namespace Kiv::Testing
