#include "KivBase/Strings/TextMatch.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace Kiv::Base {

bool strEndsWith(const char* text, const char* suffix, bool ignoreCase)
{
    const size_t textLength = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    if (suffixLength > textLength)
        return false;
    const char* tail = text + (textLength - suffixLength);
    return ignoreCase ? strcasecmp(tail, suffix) == 0 : std::strcmp(tail, suffix) == 0;
}

bool wildcardMatch(const char* text, const char* pattern)
{
    // One pass with the last star remembered: when a later part fails, that
    // star takes one more character and the part is tried again. A match
    // found by any split of the stars is found this way, in time bounded by
    // the product of the two lengths (trying every split recursively is
    // exponential in the number of stars).
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text) {
        if (*pattern == '*') {
            star = pattern++;
            resume = text;
        } else if (*pattern && (*pattern == '?' || *pattern == *text)) {
            ++pattern;
            ++text;
        } else if (star) {
            pattern = star + 1;
            text = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

void toLowerInPlace(String& text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
}

void toUpperInPlace(String& text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}

String pathJoin(String base, String relative)
{
    size_t baseLength = base.size();
    while (baseLength > 0 && (base[baseLength - 1] == '/' || base[baseLength - 1] == '\\'))
        --baseLength;
    size_t skip = 0;
    while (skip < relative.size() && (relative[skip] == '/' || relative[skip] == '\\'))
        ++skip;

    String joined;
    joined.reserve((baseLength ? baseLength : 1) + 1 + (relative.size() - skip));
    if (baseLength)
        joined.append(base.data(), baseLength);
    else
        joined.push_back('.');
    joined.push_back('/');
    joined.append(relative.data() + skip, relative.size() - skip);
    return joined;
}

} // namespace Kiv::Base
