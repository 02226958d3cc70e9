#include "Platform/UIKit/DataDescription.h"

#include <cstdint>

namespace Kiv::Platform {

std::string describeData(const void* bytes, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    std::string text = "<";
    for (size_t i = 0; data && i < length; ++i) {
        if (i > 0 && i % 4 == 0)
            text += ' ';
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0x0f];
    }
    text += '>';
    return text;
}

} // namespace Kiv::Platform
