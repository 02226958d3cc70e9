/*
 * Converts half-float vectors and fixed-size texts to and from packet bytes; a vector takes 6
 * bytes, its halves at offsets 0, 2 and 4.
 */
#include "KivGameplay/Common/Networking/PacketWire.h"

#include "KivBase/Strings/BoundedCopy.h"

#include <cstring>

namespace Kiv::Gameplay::Wire {

void writeHalf3(uint8_t* at, const Kiv::Math::Vector3& value)
{
    const float in[3] = {value.x, value.y, value.z};
    uint16_t halves[3];
    Kiv::Base::Float3::toHalf3(halves, in);
    for (int i = 0; i < 3; ++i)
        Kiv::Base::writeU16(at + 2 * i, halves[i]);
}

void writeText(uint8_t* at, uint32_t size, const char* text)
{
    std::memset(at, 0, size);
    Kiv::Base::strCopy(reinterpret_cast<char*>(at), size, text ? text : "");
}

Kiv::Math::Vector3 readHalf3(const uint8_t* at) { return {readHalf(at), readHalf(at + 2), readHalf(at + 4)}; }

std::string readFixedText(const uint8_t* at, uint32_t size)
{
    // Size 0 must leave here: size - 1 below would wrap to 4294967295 and let strnlen run far
    // beyond the field.
    if (size == 0)
        return {};
    const char* text = reinterpret_cast<const char*>(at);
    return std::string(text, strnlen(text, size - 1));
}

} // namespace Kiv::Gameplay::Wire
