/*
 * Maps kit keys to hero slot keys through a small constant table, and falls back to the slot only
 * when the ability set lacks the kit key.
 */
#include "Common/Behaviors/AI/BotKitKeys.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"

namespace Kiv::Solvane::BotKitKeys {

namespace {

using Kiv::Base::hashFnv1a;

struct KitSlot {
    uint32_t mKit;
    uint32_t mSlot;
};

// Both dashes share one slot, so the mapping cannot be reversed.
constexpr KitSlot kKitSlots[] = {
    {hashFnv1a("Attack_Melee"), hashFnv1a("primary")},
    {hashFnv1a("Attack_Melee_Special"), hashFnv1a("special")},
    {hashFnv1a("Attack_Dash_Targeted"), hashFnv1a("dash")},
    {hashFnv1a("Attack_Dash_Location"), hashFnv1a("dash")},
    {hashFnv1a("Ultimate"), hashFnv1a("tool")},
};

} // namespace

uint32_t heroSlotOf(uint32_t kitKey)
{
    for (const KitSlot& entry : kKitSlots)
        if (entry.mKit == kitKey)
            return entry.mSlot;
    return 0;
}

uint32_t resolve(Kiv::Gameplay::CAbilitySet& set, uint32_t key)
{
    const uint32_t slot = heroSlotOf(key);
    // An unmapped key returns before the set is searched.
    if (slot == 0 || set.findAbility(key))
        return key;
    return slot;
}

} // namespace Kiv::Solvane::BotKitKeys
