#include "KivParticles/KernelTable.h"

namespace Kiv::Particles {

ParticleKernel findKernel(const ParticleKernelTable& table, uint64_t identifier, uint32_t* probes)
{
    uint32_t lo = 0;
    uint32_t hi = table.mCount;
    uint32_t compared = 0;
    ParticleKernel found = nullptr;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        ++compared;
        const uint64_t entry = table.mEntries[mid].mIdentifier;
        if (entry == identifier) {
            found = table.mEntries[mid].mKernel;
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

ParticleKernel findKernel(uint64_t identifier)
{
    if (identifier == 0)
        return nullptr;
    return findKernel(particleKernelTable(), identifier);
}

} // namespace Kiv::Particles
