/*
 * Builds the text by appending one piece per unit, largest first, then converts the finished UTF-8
 * into the engine's string type.
 */
#include "Client/Models/FormatDuration.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace {

void appendNumber(std::string& text, const char* format, int32_t value)
{
    char piece[32];
    std::snprintf(piece, sizeof piece, format, int(value));
    text += piece;
}

} // namespace

std::string formatDurationText(int32_t seconds)
{
    std::string text;
    if (seconds > 86399)
        appendNumber(text, "%id ", seconds / 86400);
    // The modulo drops whole days: 183840 seconds leave 3 hours and 4 minutes, so "2d 03h 04m ".
    const int32_t hours = (seconds / 3600) % 24;
    const int32_t minutes = (seconds / 60) % 60;
    const int32_t rest = seconds % 60;
    if (hours >= 1) {
        appendNumber(text, seconds < 86400 ? "%ih " : "%02ih ", hours);
        appendNumber(text, "%02im ", minutes);
    } else if (minutes >= 1) {
        appendNumber(text, "%im ", minutes);
    }
    // Zero seconds still give "0s", while 300 give "5m 0s"; from one day up seconds are left out.
    if (rest >= 0 && seconds < 86400 && hours == 0)
        appendNumber(text, "%is", rest);
    return text;
}

Kiv::Base::WString formatDuration(int32_t seconds)
{
    const std::string text = formatDurationText(seconds);
    Kiv::Base::WString out;
    out.assignUtf8(text.data(), uint32_t(text.size()));
    return out;
}

} // namespace Kiv::Solvane
