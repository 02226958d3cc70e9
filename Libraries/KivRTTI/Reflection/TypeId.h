#pragma once
// The 32-bit id of a reflected type: the djb2 hash of its registered name.
#include <cstdint>

namespace Kiv::RTTI {

// djb2: start at 5381, then hash = hash * 33 + byte for each byte taken as a
// signed char, modulo 2^32. Null text hashes like the empty text.
uint32_t djb2Hash(const char* text);

struct TypeId {
    explicit TypeId(uint32_t id = 0)
        : value(id)
    {
    }
    virtual ~TypeId();

    uint32_t value;
};

} // namespace Kiv::RTTI
