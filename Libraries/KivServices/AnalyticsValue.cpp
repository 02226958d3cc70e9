/*
 * Replaces the value of a known key in place, keeping its position, or appends a new entry at the
 * end.
 */
#include "KivServices/AnalyticsValue.h"

#include <cstring>

namespace Kiv::Services {

void AnalyticsLiteralParams::set(const char* key, AnalyticsValue value)
{
    const char* text = key ? key : "";
    for (Entry& entry : mEntries) {
        // Equal pointers skip the text comparison.
        if (entry.first == text || std::strcmp(entry.first, text) == 0) {
            entry.second = std::move(value);
            return;
        }
    }
    mEntries.emplace_back(text, std::move(value));
}

} // namespace Kiv::Services
