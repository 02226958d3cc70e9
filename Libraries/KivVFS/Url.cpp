/*
 * Parses a URL through a row of checks that each return early, and fills the string fields once
 * the last one has passed, so a refused URL leaves valid false and the strings as constructed. The
 * order matters: finding "://" first guarantees that a '/' exists, which the later work on the
 * last slash relies on.
 */
#include "KivVFS/Url.h"

#include <cstring>

namespace Kiv::VFS {

namespace {

bool isUrlCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':'
        || c == '/' || c == '-' || c == '_' || c == '.';
}

// True when some '/'-separated segment of path[0, length) is "." or "..".
bool hasDotSegment(const char* path, size_t length)
{
    size_t start = 0;
    while (start <= length) {
        size_t end = start;
        while (end < length && path[end] != '/')
            ++end;
        const size_t segment = end - start;
        if ((segment == 1 && path[start] == '.')
            || (segment == 2 && path[start] == '.' && path[start + 1] == '.'))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

Url::Url(const char* source)
{
    const char* url = source ? source : "";
    const size_t length = std::strlen(url);
    if (length == 0)
        return;
    for (size_t i = 0; i < length; ++i) {
        if (!isUrlCharacter(url[i]))
            return;
    }

    const char* colon = std::strchr(url, ':');
    if (!colon || colon == url)
        return;
    for (const char* c = url; c < colon; ++c) {
        if (*c == '/')
            return;
    }
    if (std::strncmp(colon, "://", 3) != 0)
        return;

    const char* pathStart = colon + 1;
    while (*pathStart == '/')
        ++pathStart;
    if (*pathStart == '\0')
        return;

    const char* lastSlash = std::strrchr(url, '/');
    const char* end = url + length;
    if (lastSlash + 1 == end)
        return;
    const char* name = lastSlash + 1;

    const char* lastDot = std::strrchr(url, '.');
    if (lastDot && (lastDot <= name || lastDot + 1 == end))
        return;
    if (hasDotSegment(pathStart, static_cast<size_t>(end - pathStart)))
        return;

    scheme.assign(url, static_cast<size_t>(colon - url));
    if (lastSlash > pathStart)
        directory.assign(pathStart, static_cast<size_t>(lastSlash + 1 - pathStart));
    fileName.assign(name);
    text.assign(url, length);
    valid = true;
}

} // namespace Kiv::VFS
