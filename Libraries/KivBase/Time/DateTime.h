#pragma once
// Calendar conversions: ISO 8601 time stamps as servers send them, calendar
// fields taken as UTC, and local-time formatting.
#include <cstdint>
#include <ctime>

namespace Kiv::Base {

// "2024-03-05T10:20:30.5+01:00" and its variants ("t" or a blank between
// date and time; "Z"/"z", "+hh:mm", "-hhmm" or no zone) to seconds since the
// epoch (UTC). NaN when the text does not have that form.
double parseDateTime(const char* text);

// Calendar fields (year since 1900, month 0-11, ...) read as UTC, to whole
// seconds since the epoch. The process time zone is left alone.
int64_t toUtcSeconds(const std::tm& fields);

// The seconds (fraction dropped) as local time through strftime. Returns the
// length written; 0 leaves the empty text (when the buffer is large enough to
// hold the terminator at all).
uint32_t formatLocalTime(char* buffer, uint32_t size, const char* format, double seconds);

} // namespace Kiv::Base
