#include "KivRTTI/Reflection/TypeId.h"

namespace Kiv::RTTI {

uint32_t djb2Hash(const char* text)
{
    uint32_t hash = 5381;
    if (!text)
        return hash;
    for (const char* c = text; *c; ++c)
        hash = hash * 33u + uint32_t(int32_t(static_cast<signed char>(*c)));
    return hash;
}

TypeId::~TypeId() = default;

} // namespace Kiv::RTTI
