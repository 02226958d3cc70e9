/*
 * Resolves kernel identifiers to functions by binary search. The three findKernel overloads all
 * end in findEntry, which returns the whole entry, so the width overload can check mWidth before
 * it hands out the function.
 */
#include "KivParticles/KernelTable.h"

#include "KivBase/Log/Log.h"

namespace Kiv::Particles {

namespace {

const ParticleKernelEntry* findEntry(const ParticleKernelTable& table, uint64_t identifier, uint32_t* probes)
{
    uint32_t lo = 0;
    uint32_t hi = table.mCount;
    uint32_t compared = 0;
    const ParticleKernelEntry* found = nullptr;
    while (lo < hi) {
        // Halving the distance rather than lo + hi keeps the sum from wrapping for large counts.
        // With 5 entries and a match at index 3, mid goes 2, 4, 3, so probes reports 3.
        const uint32_t mid = lo + (hi - lo) / 2;
        ++compared;
        const uint64_t entry = table.mEntries[mid].mIdentifier;
        if (entry == identifier) {
            found = &table.mEntries[mid];
            break;
        }
        if (identifier < entry)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (probes)
        *probes = compared;
    return found;
}

} // namespace

ParticleKernel findKernel(const ParticleKernelTable& table, uint64_t identifier, uint32_t* probes)
{
    const ParticleKernelEntry* entry = findEntry(table, identifier, probes);
    return entry ? entry->mKernel : nullptr;
}

ParticleKernel findKernel(uint64_t identifier)
{
    if (identifier == 0)
        return nullptr;
    return findKernel(particleKernelTable(), identifier);
}

ParticleKernel findKernel(uint64_t identifier, uint32_t width)
{
    if (identifier == 0)
        return nullptr;
    const ParticleKernelEntry* entry = findEntry(particleKernelTable(), identifier, nullptr);
    if (!entry)
        return nullptr;
    // A mismatch is logged and answered like a missing kernel, so callers need just the null
    // check.
    if (entry->mWidth != width) {
        KIV_LOG(Kiv::Base::kLogWarning, "Particles: kernel %016llx writes %u values where %u are read; left out",
                static_cast<unsigned long long>(identifier), entry->mWidth, width);
        return nullptr;
    }
    return entry->mKernel;
}

} // namespace Kiv::Particles
