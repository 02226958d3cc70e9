#pragma once
// Reading a buff's seven apply parameters by index in tests: floats 1-3,
// then integers 1-4, as their 32-bit patterns.
#include "KivGameplay/Common/Components/CBuff.h"

#include <cstdint>
#include <cstring>

namespace Kiv::Gameplay::TestSupport {

inline uint32_t parameterBits(const CBuff* buff, uint32_t which)
{
    float value = 0.0f;
    switch (which) {
    case 0: value = buff->getFloatParam1(); break;
    case 1: value = buff->getFloatParam2(); break;
    case 2: value = buff->getFloatParam3(); break;
    case 3: return static_cast<uint32_t>(buff->getIntParam1());
    case 4: return static_cast<uint32_t>(buff->getIntParam2());
    case 5: return static_cast<uint32_t>(buff->getIntParam3());
    case 6: return static_cast<uint32_t>(buff->getIntParam4());
    default: return 0;
    }
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace Kiv::Gameplay::TestSupport
