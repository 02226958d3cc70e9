#pragma once
// The block-list appenders of the hero buffs, shared with the hero powers,
// run choices and mastery buffs. Each creates, in argument order, the
// blocks of one name per record (FNV-1a of the name, the record handed to
// the name's factories, which take over what they keep) and appends them at
// the tail of the list. A name without a factory appends nothing; the
// others keep their order, and the list's count grows by the blocks made.
// Only while a definition builds (the scratch arena open).
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>
#include <initializer_list>

namespace Kiv::Solvane::HeroBlockLists {

using Kiv::Gameplay::BuildingBlockList;

// One block name and the record its blocks are made from (null: the
// factory's defaults).
struct NamedRecord {
    const char* mpName;
    const void* mpParams;
};

// The registry key of a buff block's name: the FNV-1a hash of the name,
// except for the blocks the game registers under a stored key of their own
// ("BB_ModifySolvaneTag" is 0x42b328ae).
uint32_t blockKey(const char* name);

// The general form; answers the number of blocks appended.
uint32_t appendNamedBlocks(BuildingBlockList& list, std::initializer_list<NamedRecord> blocks);

// "BB_PlayPfx", "BB_Sound3D", "BB_DestroyActor".
uint32_t appendEffectSoundDestroy(BuildingBlockList& list, const void* pfx, const void* sound, const void* destroy);
// "BB_SelectActorOfInterest", "BB_ApplyBuff", "BB_ClearSelection".
uint32_t appendInterestApplyClear(BuildingBlockList& list, const void* interest, const void* apply, const void* clear);
// "BB_SelectActorOfInterest", "BB_DealDamage", "BB_ClearSelection".
uint32_t appendInterestDamageClear(BuildingBlockList& list, const void* interest, const void* damage,
                                   const void* clear);
// "BB_ModifyDamageInstance", "BB_Callback", "BB_If".
uint32_t appendDamageCallbackIf(BuildingBlockList& list, const void* modify, const void* callback,
                                const void* nestedIf);
// Twenty "BB_ModifyAbilityCharge", then "BB_CustomBuffEvent": listeners of
// the event see the charges already granted.
uint32_t appendChargeGrants(BuildingBlockList& list, const void* const (&grants)[20], const void* event);
// Five "BB_ApplyBuff", "BB_ModifyResource", "BB_TriggerCustomLevelEvent",
// "BB_CustomBuffEvent", "BB_IncPlayerStat".
uint32_t appendInterceptionBlocks(BuildingBlockList& list, const void* const (&applies)[5], const void* resource,
                                  const void* levelEvent, const void* buffEvent, const void* stat);
// "BB_ModifyDamageInstance", "BB_Callback", "BB_CustomBuffEvent", "BB_Callback".
uint32_t appendDamageCallbackEventCallback(BuildingBlockList& list, const void* modify, const void* firstCallback,
                                           const void* event, const void* secondCallback);
// Nineteen "BB_If".
uint32_t appendIfChain19(BuildingBlockList& list, const void* const (&ifs)[19]);
// Six "BB_ApplyBuff".
uint32_t appendApplyBuff6(BuildingBlockList& list, const void* const (&applies)[6]);
// Three "BB_ApplyBuff", then two (three, four) "BB_ModifySolvaneTag".
uint32_t appendApplyBuff3Tag2(BuildingBlockList& list, const void* const (&applies)[3], const void* const (&tags)[2]);
uint32_t appendApplyBuff3Tag3(BuildingBlockList& list, const void* const (&applies)[3], const void* const (&tags)[3]);
uint32_t appendApplyBuff3Tag4(BuildingBlockList& list, const void* const (&applies)[3], const void* const (&tags)[4]);

} // namespace Kiv::Solvane::HeroBlockLists
