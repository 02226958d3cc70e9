#pragma once
// Kernels: the precompiled functions that animate an effect's properties.
// The effect compiler names each by a 64-bit identifier and generates the
// table of all of them, sorted by identifier as unsigned numbers; a file
// names a kernel by its identifier (0 = none).
//
// A kernel is called with: the number of particles listed (1 for a
// transform kernel); an output buffer, 16-byte aligned, with room for that
// many values; the list of particle indices and the store (both null for a
// transform kernel), from which it reads birth time, lifetime and seed; the
// instance's parameter block; the emitter's context or null; the system
// time, the emitter time and the frame delta. It answers 1 when the output
// holds one value for every listed particle, anything else when it holds
// one value per listed particle in list order.
#include "KivRasterizer/ParameterSlots.h"

#include <cstdint>

namespace Kiv::Particles {

struct ParticleStore;
// 32 slots of four 32-bit values, filled from the instance's parameters.
using ParameterBlock = Kiv::Rasterizer::ParameterSlots;

// Handed to stage kernels: the emitter's travelled distance, its speed and
// the instance's serial.
struct EmitterContext {
    float mDistance;
    float mSpeed;
    float mSerial;
};

using ParticleKernel = int (*)(uint32_t count, void* out, const uint16_t* indices, const ParticleStore* store,
                               const ParameterBlock* block, const EmitterContext* context, float systemTime,
                               float emitterTime, float delta);

struct ParticleKernelEntry {
    uint64_t mIdentifier;
    ParticleKernel mKernel;
    // Floats the kernel writes per value (1 to 4).
    uint32_t mWidth = 0;
};

// The generated table (ParticleKernels.generated.cpp).
struct ParticleKernelTable {
    const ParticleKernelEntry* mEntries;
    uint32_t mCount;
};
ParticleKernelTable particleKernelTable();

// Binary search of a table sorted by identifier: null for an identifier not
// in it (0 never is). `probes`, when given, counts the entries compared.
ParticleKernel findKernel(const ParticleKernelTable& table, uint64_t identifier, uint32_t* probes = nullptr);
// The same over the generated table.
ParticleKernel findKernel(uint64_t identifier);
// The kernel for a property of `width` floats per value: null as well when
// the identifier names a kernel of another width, which would write past the
// caller's buffer or leave part of it unset.
ParticleKernel findKernel(uint64_t identifier, uint32_t width);

// Whether the table is strictly increasing (the generated table is checked
// when it is compiled).
constexpr bool isStrictlySorted(const ParticleKernelEntry* entries, uint32_t count)
{
    for (uint32_t i = 1; i < count; ++i)
        if (!(entries[i - 1].mIdentifier < entries[i].mIdentifier))
            return false;
    return true;
}

} // namespace Kiv::Particles
