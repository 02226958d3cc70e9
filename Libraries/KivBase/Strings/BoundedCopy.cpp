#include "KivBase/Strings/BoundedCopy.h"

#include <cstring>

namespace Kiv::Base {

namespace {

// Copies src into [dest, dest + room) and terminates; room >= 1.
int copyInto(char* dest, uint32_t room, const char* src)
{
    size_t length = std::strlen(src);
    if (length < room) {
        std::memcpy(dest, src, length + 1);
        return 0;
    }
    std::memcpy(dest, src, room - 1);
    dest[room - 1] = '\0';
    return -2;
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
    if (!dest || destSize == 0 || !src)
        return -1;
    size_t used = strnlen(dest, destSize);
    if (used >= destSize - 1u)
        return -1;
    return copyInto(dest + used, destSize - static_cast<uint32_t>(used), src);
}

} // namespace Kiv::Base
