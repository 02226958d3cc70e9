#include "KivBase/Strings/BoundedCopy.h"

#include <cstring>

namespace Kiv::Base {

namespace {

// strncpy over the whole room (zero-filling what the text leaves free), then
// the last byte tells whether the text fitted.
int copyInto(char* dest, uint32_t room, const char* src)
{
    std::strncpy(dest, src, room);
    if (dest[room - 1] != '\0') {
        dest[room - 1] = '\0';
        return -2;
    }
    return 0;
}

} // namespace

int strCopy(char* dest, uint32_t destSize, const char* src)
{
    if (!dest || destSize == 0)
        return -1;
    if (!src) {
        dest[0] = '\0';
        return -1;
    }
    return copyInto(dest, destSize, src);
}

int strAppend(char* dest, uint32_t destSize, const char* src)
{
    if (!dest || destSize == 0)
        return -1;
    // A field without a terminator inside its size counts as full.
    size_t used = strnlen(dest, destSize);
    if (used >= destSize || !src)
        return -1;
    return copyInto(dest + used, destSize - static_cast<uint32_t>(used), src);
}

} // namespace Kiv::Base
