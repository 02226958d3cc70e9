/*
 * Turns block names and parameter records into building blocks and adds them to the tail of a
 * caller's list. Every append takes one path: the name becomes a registry key, the registry makes
 * the blocks, and the result is joined to the list and counted. The public functions differ in the
 * names they feed in and their order, given as a braced list of pairs, as an array of records
 * under one name, or as both in turn. The answers are sums of blocks made, not of records given.
 */
#include "Common/Behaviors/HeroBlockLists.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

#include <cstddef>

namespace Kiv::Solvane::HeroBlockLists {

namespace {

// Buff blocks whose registered key is not the hash of the name content
// knows them by.
struct StoredKey {
    const char* mpName;
    uint32_t mKey;
};
// A block registered under the plain hash of its name needs no row, since blockKey falls back to
// that hash. Without its row, one of these four would be looked up under a key it isn't registered
// with.
constexpr StoredKey kStoredKeys[] = {
    {"BB_ModifySolvaneTag", 0x42b328ae},
    {"BB_ModifyResourceByOp", 0x8d96d623},
    {"BB_OverrideBearerValue", 0xa95d31b5},
    {"BB_SuppressVisibility", 0x1c1998db},
};

uint32_t appendOne(BuildingBlockList& list, const char* name, const void* params)
{
    BuildingBlockList made = Kiv::Gameplay::createBuildingBlocks(blockKey(name), params);
    // Read before the join, so the answer doesn't depend on what appendList leaves in the made
    // list.
    const uint32_t count = made.mCount;
    list.appendList(made);
    return count;
}

// N is deduced from the array, so the length can't disagree with the records. A null record isn't
// skipped: it goes to the registry like the others.
template <size_t N>
uint32_t appendSame(BuildingBlockList& list, const char* name, const void* const (&records)[N])
{
    uint32_t count = 0;
    for (const void* record : records)
        count += appendOne(list, name, record);
    return count;
}

template <size_t N>
uint32_t appendApplyBuffsThenTags(BuildingBlockList& list, const void* const (&applies)[3],
                                  const void* const (&tags)[N])
{
    // A statement of its own because C++ doesn't fix which operand of a plus runs first; in a
    // single expression the tags could land ahead of the applies.
    const uint32_t count = appendSame(list, "BB_ApplyBuff", applies);
    return count + appendSame(list, "BB_ModifySolvaneTag", tags);
}

} // namespace

uint32_t blockKey(const char* name)
{
    // Rows are matched by hash, not by text: "BB_ApplyBuff" equals none and leaves with its own
    // hash, while "BB_ModifyResourceByOp" leaves with 0x8d96d623.
    const uint32_t hash = Kiv::Base::hashFnv1a(name);
    for (const StoredKey& stored : kStoredKeys) {
        if (Kiv::Base::hashFnv1a(stored.mpName) == hash)
            return stored.mKey;
    }
    return hash;
}

uint32_t appendNamedBlocks(BuildingBlockList& list, std::initializer_list<NamedRecord> blocks)
{
    uint32_t count = 0;
    for (const NamedRecord& block : blocks)
        count += appendOne(list, block.mpName, block.mpParams);
    return count;
}

uint32_t appendEffectSoundDestroy(BuildingBlockList& list, const void* pfx, const void* sound, const void* destroy)
{
    return appendNamedBlocks(list, {{"BB_PlayPfx", pfx}, {"BB_Sound3D", sound}, {"BB_DestroyActor", destroy}});
}

uint32_t appendInterestApplyClear(BuildingBlockList& list, const void* interest, const void* apply, const void* clear)
{
    return appendNamedBlocks(
        list, {{"BB_SelectActorOfInterest", interest}, {"BB_ApplyBuff", apply}, {"BB_ClearSelection", clear}});
}

uint32_t appendInterestDamageClear(BuildingBlockList& list, const void* interest, const void* damage,
                                   const void* clear)
{
    return appendNamedBlocks(
        list, {{"BB_SelectActorOfInterest", interest}, {"BB_DealDamage", damage}, {"BB_ClearSelection", clear}});
}

uint32_t appendDamageCallbackIf(BuildingBlockList& list, const void* modify, const void* callback,
                                const void* nestedIf)
{
    return appendNamedBlocks(
        list, {{"BB_ModifyDamageInstance", modify}, {"BB_Callback", callback}, {"BB_If", nestedIf}});
}

uint32_t appendChargeGrants(BuildingBlockList& list, const void* const (&grants)[20], const void* event)
{
    // The grants are finished before the return expression starts, which is what keeps the event
    // last. With one block per record the answer is 20 + 1 = 21.
    const uint32_t count = appendSame(list, "BB_ModifyAbilityCharge", grants);
    return count + appendOne(list, "BB_CustomBuffEvent", event);
}

uint32_t appendInterceptionBlocks(BuildingBlockList& list, const void* const (&applies)[5], const void* resource,
                                  const void* levelEvent, const void* buffEvent, const void* stat)
{
    const uint32_t count = appendSame(list, "BB_ApplyBuff", applies);
    return count + appendNamedBlocks(list, {{"BB_ModifyResource", resource},
                                            {"BB_TriggerCustomLevelEvent", levelEvent},
                                            {"BB_CustomBuffEvent", buffEvent},
                                            {"BB_IncPlayerStat", stat}});
}

uint32_t appendDamageCallbackEventCallback(BuildingBlockList& list, const void* modify, const void* firstCallback,
                                           const void* event, const void* secondCallback)
{
    // The repeated name is no problem, as each pair is looked up and made separately with its own
    // record.
    return appendNamedBlocks(list, {{"BB_ModifyDamageInstance", modify},
                                    {"BB_Callback", firstCallback},
                                    {"BB_CustomBuffEvent", event},
                                    {"BB_Callback", secondCallback}});
}

uint32_t appendIfChain19(BuildingBlockList& list, const void* const (&ifs)[19])
{
    return appendSame(list, "BB_If", ifs);
}

uint32_t appendApplyBuff6(BuildingBlockList& list, const void* const (&applies)[6])
{
    return appendSame(list, "BB_ApplyBuff", applies);
}

uint32_t appendApplyBuff3Tag2(BuildingBlockList& list, const void* const (&applies)[3], const void* const (&tags)[2])
{
    return appendApplyBuffsThenTags(list, applies, tags);
}

uint32_t appendApplyBuff3Tag3(BuildingBlockList& list, const void* const (&applies)[3], const void* const (&tags)[3])
{
    return appendApplyBuffsThenTags(list, applies, tags);
}

uint32_t appendApplyBuff3Tag4(BuildingBlockList& list, const void* const (&applies)[3], const void* const (&tags)[4])
{
    return appendApplyBuffsThenTags(list, applies, tags);
}

} // namespace Kiv::Solvane::HeroBlockLists
