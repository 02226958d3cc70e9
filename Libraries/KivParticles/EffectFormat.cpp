/*
 * Turns the packed bytes of a compiled effect into numbers and record pointers, leaving the
 * records in place. The read functions check no bounds, so a range has to be proved before they
 * are used on it. EffectCursor does that in a fixed order: header(), then parameters(), then
 * nextEmitter() once per emitter, each testing the bytes left before it moves the shared offset.
 * isCompleteEffect() is the same walk with the pointers thrown away.
 */
#include "KivParticles/EffectFormat.h"

#include <cstring>

namespace Kiv::Particles::EffectFormat {

uint8_t readU8(const uint8_t* record, uint32_t at) { return record[at]; }

uint16_t readU16(const uint8_t* record, uint32_t at) { return uint16_t(record[at] | record[at + 1] << 8); }

uint32_t readU32(const uint8_t* record, uint32_t at)
{
    // Each byte is widened before its shift: 0x80 or more, promoted to int and moved up 24 bits,
    // would not fit a signed int.
    return uint32_t(record[at]) | uint32_t(record[at + 1]) << 8 | uint32_t(record[at + 2]) << 16 |
           uint32_t(record[at + 3]) << 24;
}

uint64_t readU64(const uint8_t* record, uint32_t at)
{
    return uint64_t(readU32(record, at)) | uint64_t(readU32(record, at + 4)) << 32;
}

float readF32(const uint8_t* record, uint32_t at)
{
    const uint32_t bits = readU32(record, at);
    float value;
    // Copying the bits avoids reading a uint32_t through a float pointer, which the aliasing rules
    // forbid.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void readFloats(const uint8_t* record, uint32_t at, float* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = readF32(record, at + 4 * i);
}

uint32_t readMaterialName(const uint8_t* emitter, char (&out)[Emitter::kMaterialBytes])
{
    const uint8_t* name = emitter + Emitter::kMaterial;
    uint32_t length = 0;
    while (length < Emitter::kMaterialBytes - 1 && name[length] != 0)
        ++length;
    std::memcpy(out, name, length);
    out[length] = '\0';
    return length;
}

const uint8_t* EffectCursor::header()
{
    mAt = 0;
    mpHeader = nullptr;
    if (!fits(Header::kSize))
        return nullptr;
    mpHeader = mpData;
    mAt = Header::kSize;
    return mpHeader;
}

bool EffectCursor::parameters(const uint8_t*& records, uint32_t& count)
{
    records = nullptr;
    count = 0;
    if (!mpHeader)
        return false;
    const uint32_t wanted = readU8(mpHeader, Header::kParameterCount);
    if (!fits(uint64_t(Parameter::kSize) * wanted))
        return false;
    records = mpData + mAt;
    count = wanted;
    mAt += Parameter::kSize * wanted;
    return true;
}

bool EffectCursor::nextEmitter(EmitterRecords& out)
{
    out = EmitterRecords();
    if (!fits(Emitter::kSize))
        return false;
    const uint8_t* fixed = mpData + mAt;
    // Two one-byte counts describe one run of records, so the sum can reach 510.
    const uint32_t parameters = uint32_t(readU8(fixed, Emitter::kParameterCount1)) + readU8(fixed, Emitter::kParameterCount2);
    const uint32_t spawners = readU8(fixed, Emitter::kSpawnerCount);
    const uint32_t attractors = readU8(fixed, Emitter::kAttractorCount);
    // With 2 parameters, 1 spawner and 1 attractor this is 459 + 48 + 159 + 20 = 686 bytes. On
    // failure the offset has not moved and out is still empty.
    const uint64_t bytes = emitterBytes(parameters, spawners, attractors);
    if (!fits(bytes))
        return false;
    out.mFixed = fixed;
    out.mParameters = fixed + Emitter::kSize;
    out.mParameterCount = parameters;
    out.mSpawners = out.mParameters + Parameter::kSize * parameters;
    out.mSpawnerCount = spawners;
    out.mAttractors = out.mSpawners + Spawner::kSize * spawners;
    out.mAttractorCount = attractors;
    mAt += uint32_t(bytes);
    return true;
}

bool isCompleteEffect(const uint8_t* data, uint32_t size)
{
    EffectCursor cursor(data, size);
    const uint8_t* header = cursor.header();
    if (!header)
        return false;
    const uint8_t* parameters;
    uint32_t count;
    if (!cursor.parameters(parameters, count))
        return false;
    EmitterRecords emitter;
    for (uint32_t i = readU8(header, Header::kEmitterCount); i > 0; --i)
        if (!cursor.nextEmitter(emitter))
            return false;
    return true;
}

} // namespace Kiv::Particles::EffectFormat
