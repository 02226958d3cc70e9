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
    for (; *pattern; ++pattern) {
        if (*pattern == '*') {
            if (wildcardMatch(text, pattern + 1))
                return true;
            return *text && wildcardMatch(text + 1, pattern);
        }
        if (!*text)
            return false;
        if (*pattern != '?' && *pattern != *text)
            return false;
        ++text;
    }
    return *text == '\0';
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
