/*
 * Turns ISO-style time stamps into epoch seconds, and epoch seconds into local text. parseDateTime
 * cuts up a private copy of its input in place: date from time, then the date fields, then the
 * zone off the end of the time, and last the time fields. The pieces are numbers only once their
 * neighbours are cut away, so this order matters. The fields then go through toUtcSeconds, where
 * timegm carries out-of-range values over (month 13 becomes January of the next year), and the
 * zone offset is added last.
 */
#include "KivBase/Time/DateTime.h"

#include "KivBase/Strings/BoundedCopy.h"
#include "KivBase/Strings/TextParse.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Kiv::Base {

namespace {

constexpr int kDateTextSize = 256;

// Reads `text` as a whole base-10 number into `value`. Numbers this far out
// cannot form a date, and refusing them keeps the field arithmetic in range.
constexpr int64_t kLargestField = 1000000000;

bool readInt(const char* text, int& value)
{
    bool ok = false;
    int64_t parsed = parseInt(text, ok);
    if (!ok || parsed < -kLargestField || parsed > kLargestField)
        return false;
    value = int(parsed);
    return true;
}

// Splits `text` at the first `separator`, terminating the first half.
char* splitAt(char* text, char separator)
{
    char* found = std::strchr(text, separator);
    if (!found)
        return nullptr;
    *found = '\0';
    return found + 1;
}

// "hh:mm" or "hhmm" to minutes.
bool readOffsetMinutes(char* text, int& minutes)
{
    int hours = 0;
    int rest = 0;
    if (char* afterColon = splitAt(text, ':')) {
        // The bound on hours keeps the sum within int: at most 60,000,000 minutes plus a rest of
        // up to 1,000,000,000.
        if (!readInt(text, hours) || !readInt(afterColon, rest) || hours > 1000000 || hours < -1000000)
            return false;
        minutes = hours * 60 + rest;
        return true;
    }
    int number = 0;
    if (!readInt(text, number))
        return false;
    // The last two digits are minutes: "0530" reads as 530, giving 5 * 60 + 30 = 330.
    minutes = (number / 100) * 60 + number % 100;
    return true;
}

} // namespace

double parseDateTime(const char* text)
{
    const double notANumber = std::nan("");
    if (!text || !*text)
        return notANumber;
    char field[kDateTextSize];
    strCopy(field, sizeof(field), text);

    char* timePart = splitAt(field, 'T');
    if (!timePart)
        timePart = splitAt(field, 't');
    if (!timePart)
        timePart = splitAt(field, ' ');
    if (!timePart)
        return notANumber;

    // Date: year-month-day.
    char* monthText = splitAt(field, '-');
    char* dayText = monthText ? splitAt(monthText, '-') : nullptr;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!dayText || !readInt(field, year) || !readInt(monthText, month) || !readInt(dayText, day))
        return notANumber;

    // Zone.
    int offsetMinutes = 0;
    // The zone has to go before the time is split: left in place, "30+01:00" would fail the
    // seconds check, which allows nothing after the number.
    char* zone = std::strpbrk(timePart, "Zz");
    if (zone) {
        if (zone[1] != '\0')
            return notANumber;
        *zone = '\0';
    } else if (char* plus = splitAt(timePart, '+')) {
        if (!readOffsetMinutes(plus, offsetMinutes))
            return notANumber;
        // A zone ahead of UTC is subtracted: 10:20 at +01:00 is 09:20 UTC, so the offset becomes
        // -60. For '-' the minutes stay positive and are added.
        offsetMinutes = -offsetMinutes;
    } else if (char* minus = splitAt(timePart, '-')) {
        if (!readOffsetMinutes(minus, offsetMinutes))
            return notANumber;
    }

    // Time: hour:minute:seconds.
    char* minuteText = splitAt(timePart, ':');
    char* secondText = minuteText ? splitAt(minuteText, ':') : nullptr;
    int hour = 0;
    int minute = 0;
    if (!secondText || !readInt(timePart, hour) || !readInt(minuteText, minute))
        return notANumber;
    char* secondsEnd = nullptr;
    errno = 0;
    float seconds = std::strtof(secondText, &secondsEnd);
    // strtof also accepts "inf" and "nan", hence the isfinite test; the size limit keeps the
    // conversion to int below in range.
    if (secondsEnd == secondText || *secondsEnd != '\0' || errno == ERANGE || !std::isfinite(seconds) ||
        std::fabs(seconds) > float(kLargestField))
        return notANumber;

    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    // tm_sec takes whole seconds and the fraction is added back at the end: 30.5 splits into 30
    // and 0.5. With floor the fraction is never negative.
    double wholeSeconds = std::floor(double(seconds));
    fields.tm_sec = int(wholeSeconds);
    fields.tm_isdst = 0;
    return double(toUtcSeconds(fields)) + (double(seconds) - wholeSeconds) + double(offsetMinutes) * 60.0;
}

int64_t toUtcSeconds(const std::tm& fields)
{
    // timegm normalises the structure it is given, so it works on a copy and the caller's fields
    // stay unchanged.
    std::tm copy = fields;
    return int64_t(timegm(&copy));
}

uint32_t formatLocalTime(char* buffer, uint32_t size, const char* format, double seconds)
{
    if (!buffer || size == 0)
        return 0;
    buffer[size - 1] = '\0';
    // Beyond what time_t holds there is no local time to show.
    if (!format || !(std::fabs(seconds) < 9.0e18)) {
        // The negated comparison also brings NaN here, which is what parseDateTime answers for
        // unreadable text.
        buffer[0] = '\0';
        return 0;
    }
    time_t whole = time_t(seconds);
    std::tm local{};
    if (!localtime_r(&whole, &local)) {
        buffer[0] = '\0';
        return 0;
    }
    size_t written = std::strftime(buffer, size, format, &local);
    // strftime answers 0 when the text does not fit and then leaves the buffer contents
    // unspecified, so the text is emptied explicitly.
    if (written == 0)
        buffer[0] = '\0';
    return uint32_t(written);
}

} // namespace Kiv::Base
