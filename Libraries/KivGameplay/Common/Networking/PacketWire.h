#pragma once
// The packing rules of packets, shared by the builders that write them and
// the handlers that read them: little-endian fields at fixed offsets, actors
// as 8 bytes holding their 48-bit world id, halves made by truncation, texts
// in fixed NUL-terminated fields.
//
// Readers take the field's offset inside a packet whose length the router
// has already checked against the packet's size.
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay::Wire {

constexpr uint64_t kActorIdMask = 0xFFFFFFFFFFFFull;

inline void writeActor(uint8_t* at, uint64_t worldId) { Kiv::Base::writeU64(at, worldId & kActorIdMask); }
inline void writeHalf(uint8_t* at, float value) { Kiv::Base::writeU16(at, Kiv::Base::halfFromFloat(value)); }
void writeHalf3(uint8_t* at, const Kiv::Math::Vector3& value);
// A text in a char[size] field: at most size - 1 characters, the rest zero.
void writeText(uint8_t* at, uint32_t size, const char* text);

inline uint64_t readActor(const uint8_t* at) { return Kiv::Base::readU64(at) & kActorIdMask; }
inline float readHalf(const uint8_t* at) { return Kiv::Base::halfToFloat(Kiv::Base::readU16(at)); }
Kiv::Math::Vector3 readHalf3(const uint8_t* at);
// At most size - 1 characters of a char[size] field (as a sender can write
// them), up to its first NUL; never reads past the field.
std::string readFixedText(const uint8_t* at, uint32_t size);

} // namespace Kiv::Gameplay::Wire
