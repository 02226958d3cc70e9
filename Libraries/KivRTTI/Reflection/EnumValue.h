#pragma once
// One enumerator of a reflected enumeration.
#include <cstdint>

namespace Kiv::RTTI {

struct EnumValue {
    const char* mName;
    uint32_t mValue;
};

} // namespace Kiv::RTTI
