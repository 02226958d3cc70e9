/*
 * Maps slot indices to name hashes and back through one compile-time table, so both directions
 * share the same order.
 */
#include "Common/Actions/AbilitySlots.h"

#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Solvane {

namespace {

constexpr uint32_t kSlotHashes[kAbilitySlotCount] = {
    Kiv::Base::hashFnv1a("primary"), Kiv::Base::hashFnv1a("special"), Kiv::Base::hashFnv1a("tool"),
    Kiv::Base::hashFnv1a("dash")};
// Pins the hashes: a renamed or reordered slot stops the build.
static_assert(kSlotHashes[0] == 0x5a2e5fd9 && kSlotHashes[1] == 0xd940d530 && kSlotHashes[2] == 0x51750ec7 &&
              kSlotHashes[3] == 0x0179def5);

} // namespace

uint32_t abilitySlotHash(uint32_t index)
{
    return index < kAbilitySlotCount ? kSlotHashes[index] : 0;
}

uint32_t abilitySlotOfHash(uint32_t hash)
{
    // Hash 0 matches nothing, as abilitySlotHash returns it for a bad index.
    for (uint32_t i = 0; i < kAbilitySlotCount; ++i)
        if (hash != 0 && kSlotHashes[i] == hash)
            return i;
    return kNoAbilitySlot;
}

} // namespace Kiv::Solvane
