#pragma once
// The shared pieces content definitions are assembled from while they build
// with the scratch arena open: fixed block lists, the reward-drop, detonating
// and damage shots, and the branch that marks an interactable actor.
//
// List builders create every block of their sequence first (a name the
// registry does not know creates nothing), then append the created ones in
// order behind whatever the list already holds. Parameter records are
// copied (taken over) when the blocks are created, so callers may pass
// temporaries.
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class BuffScript;
class CShot;
class RepeatingTimerTrigger;
class WhileActiveTrigger;
class EveryFrameTrigger;
class CBuff;
struct IfParams;
struct SelectActorsParams;
class LevelLogicBlock;
class LevelLogicCallback;
class ShotBlock;
struct ShotVisuals;
struct ApplyBuffParams;
struct CustomBuffEventParams;
struct LevelLogicRunContext;
struct ResponseTriggerParams;
struct ShootProjectileParams;
struct SoundParams;
}

namespace Kiv::Solvane {

struct AreaEffectSpec;
struct DealDamageParams;
struct ShotDetonateParams;

using Kiv::Gameplay::BuildingBlockList;
using Kiv::Gameplay::LevelLogicBlock;

namespace BehaviorList {
// An operation that runs while the buff is borne and is driven once per
// world frame: copies of a lasting trigger (only its restart flag is taken
// from the template) and of an every-frame trigger (its held delegate
// handle is taken, normally empty), attached in that order, so the
// operation is lasting whatever the second template holds. The operation,
// or null for a null operation; the caller adds the blocks.
Kiv::Gameplay::BuffScript* appendTrigger(Kiv::Gameplay::BuffScript* operation,
                                         const Kiv::Gameplay::WhileActiveTrigger& active,
                                         const Kiv::Gameplay::EveryFrameTrigger& everyFrame);
// Expand on reapply: a new operation of the buff with an on-reapply trigger
// and "BB_ExpandDuration". The operation, or null (no buff, no memory).
Kiv::Gameplay::BuffScript* appendExpandDuration(Kiv::Gameplay::CBuff* buff);
// Six "BB_If" blocks, one per record, appended in argument order (a record
// whose block is not created adds nothing). The records' lists are moved
// into the blocks.
void appendIfChain6(BuildingBlockList& list, Kiv::Gameplay::IfParams& first, Kiv::Gameplay::IfParams& second,
                    Kiv::Gameplay::IfParams& third, Kiv::Gameplay::IfParams& fourth, Kiv::Gameplay::IfParams& fifth,
                    Kiv::Gameplay::IfParams& sixth);
// "BB_SelectActorsFromFilter", "BB_ApplyBuff", "BB_ClearSelection".
void appendSelectApplyClear(BuildingBlockList& list, const Kiv::Gameplay::SelectActorsParams& select,
                            const Kiv::Gameplay::ApplyBuffParams& apply);
// "BB_SelectBearer", "BB_ApplyBuff" with the record, "BB_ClearSelection".
void appendBearerApplyClear(BuildingBlockList& list, const Kiv::Gameplay::ApplyBuffParams& apply);
// "BB_SelectBearer", "BB_DealDamage" with the record, "BB_ClearSelection".
void appendSelectDamageClear(BuildingBlockList& list, const DealDamageParams& damage);
// Copies the value trigger into the current scratch arena and attaches it
// to the operation (linked back and bound to the operation's buff); the
// operation, or null for a null operation.
Kiv::Gameplay::BuffScript* appendHeapParam(Kiv::Gameplay::BuffScript* operation,
                                           const Kiv::Gameplay::RepeatingTimerTrigger& trigger);
// "BB_ResponseTrigger", "BB_ApplyBuff", "BB_CustomBuffEvent".
void appendResponseApplyEvent(BuildingBlockList& list, const Kiv::Gameplay::ResponseTriggerParams& response,
                              const Kiv::Gameplay::ApplyBuffParams& apply,
                              const Kiv::Gameplay::CustomBuffEventParams& event);
// "BB_ShootProjectile", "BB_ApplyBuff", "BB_ApplyBuff", "BB_CancelThisBuff".
void appendShootApplyApplyCancel(BuildingBlockList& list, const Kiv::Gameplay::ShootProjectileParams& shoot,
                                 const Kiv::Gameplay::ApplyBuffParams& first,
                                 const Kiv::Gameplay::ApplyBuffParams& second);
// "BB_ModifyInt" (the buff block's record), "BB_CustomBuffEvent",
// "BB_CancelThisBuff" (its record may be null).
void appendModifyEventCancel(BuildingBlockList& list, const Kiv::Gameplay::BuffModifyVariableParams& modify,
                             const Kiv::Gameplay::CustomBuffEventParams& event, const void* cancel);
// "BB_SelectActorsFromFilter", "BB_DealDamage", "BB_If", "BB_If"; the ifs'
// lists are moved into their blocks.
void appendSelectDamageIfIf(BuildingBlockList& list, const Kiv::Gameplay::SelectActorsParams& select,
                            const DealDamageParams& damage, Kiv::Gameplay::IfParams& first,
                            Kiv::Gameplay::IfParams& second);
// "LB_SelectActorsFromFilter", "LB_ApplyBuff", "LB_ClearSelection" appended
// to the node's list (a block that is not created is left out; the clear's
// record may be null). Nothing for a null node.
void appendLevelSelectApplyClear(Kiv::Gameplay::LevelLogicCallback* node,
                                 const Kiv::Gameplay::SelectActorsParams& select,
                                 const Kiv::Gameplay::ApplyBuffParams& apply, const void* clear);

// Fixed sequences of the run choices, the hero powers and the boosts: one
// record per block, in block order (null: the factory's defaults). Each
// answers the number of blocks appended.
// Nineteen "BB_ModifyAbilityMaxCharges".
uint32_t appendMaxCharges19(BuildingBlockList& list, const void* const (&charges)[19]);
// Nineteen "BB_ModifyAbilityCharge", one per tool slot a tool can sit in
// (the records name the slots; callers pass them in kToolChargeSlots
// order).
uint32_t appendAbilityCharge19(BuildingBlockList& list, const void* const (&charges)[19]);
// The slots a hero's tool can sit in, in the order the charge refunds name
// them.
extern const char* const kToolChargeSlots[19];
// The nineteen tool-slot "BB_ModifyAbilityCharge" refilling each slot by the
// amount; the plain tool's block (the first) tells the HUD (its charge-gained
// notice, slot 5), the others do not.
uint32_t appendToolRefills(BuildingBlockList& list, const Kiv::Gameplay::TypedValue32& amount);
// Five (six) "BB_ModifyAttribute".
uint32_t appendAttributes5(BuildingBlockList& list, const void* const (&attributes)[5]);
uint32_t appendAttributes6(BuildingBlockList& list, const void* const (&attributes)[6]);
// "BB_Sound3D", "BB_PlayPfx", "BB_SelectActorsFromFilter", "BB_If",
// "BB_ClearSelection".
uint32_t appendSoundPfxSelectIfClear(BuildingBlockList& list, const void* sound, const void* pfx, const void* select,
                                     const void* branch, const void* clear);
// "BB_SelectActorsFromFilter", "BB_DealDamage", "BB_PlayPfx",
// "BB_ClearSelection", "BB_DestroyActor".
uint32_t appendSelectDamagePfxClearDestroy(BuildingBlockList& list, const void* select, const void* damage,
                                           const void* pfx, const void* clear, const void* destroy);
// "BB_Sound3D", "BB_PlayPfx", "BB_SelectActorsFromFilter",
// "BB_ShootProjectile", "BB_DestroyActor".
uint32_t appendSoundPfxSelectShootDestroy(BuildingBlockList& list, const void* sound, const void* pfx,
                                          const void* select, const void* shoot, const void* destroy);
// "BB_SpawnActor", "BB_ApplyBuff", "BB_ShootProjectile".
uint32_t appendSpawnApplyShoot(BuildingBlockList& list, const void* spawn, const void* apply, const void* shoot);
// "BB_ModifySolvaneTag" twice, "BB_SetPlayerStat".
uint32_t appendTagsAndStat(BuildingBlockList& list, const void* firstTag, const void* secondTag, const void* stat);
// "BB_Callback", "BB_ModifyFloat", then eighteen "BB_If".
uint32_t appendCallbackFloatIfs(BuildingBlockList& list, const void* callback, const void* modify,
                                const void* const (&ifs)[18]);
// "BB_SelectActorOfInterest", "BB_If", "BB_ClearSelection".
uint32_t appendInterestIfClear(BuildingBlockList& list, const void* interest, const void* branch, const void* clear);
} // namespace BehaviorList

// Each takes one parameter record per block, in block order (null for a
// block without one), and answers the last block created (null when none
// was).
namespace LevelLogicList {
// "LB_CancelBuff" six times, "LB_Callback".
LevelLogicBlock* appendSixCancelsCallback(BuildingBlockList& list, const void* const (&params)[7]);
// "LB_If" six times.
LevelLogicBlock* appendSixIfs(BuildingBlockList& list, const void* const (&params)[6]);
// "LB_Delay", "LB_SelectTrackedActors", "LB_CancelBuff", "LB_Trace",
// "LB_ApplyBuff", "LB_ClearSelection".
LevelLogicBlock* appendDelaySelectCancelTraceApplyClear(BuildingBlockList& list, const void* const (&params)[6]);
// The same without the delay.
LevelLogicBlock* appendSelectCancelTraceApplyClear(BuildingBlockList& list, const void* const (&params)[5]);
// The fifteen steps of a portal: "LB_Callback", "LB_BehaviorList",
// "LB_Callback", "LB_DestroyActor", "LB_ClearSelection", "LB_ModifyInt",
// "LB_SpawnActor", "LB_BehaviorList", "LB_ApplyBuff", "LB_CustomBuffEvent",
// "LB_ApplyBuff", "LB_ApplyBuff", "LB_Callback", "LB_ClearSelection", "LB_If".
LevelLogicBlock* appendPortalStepsA(BuildingBlockList& list, const void* const (&params)[15]);
// The sixteen steps of the other portal: "LB_Callback", "LB_BehaviorList",
// "LB_Callback", "LB_DestroyActor", "LB_ModifyInt", "LB_ClearSelection",
// "LB_SpawnActor", "LB_BehaviorList", "LB_Delay", "LB_ApplyBuff",
// "LB_ApplyBuff", "LB_ApplyBuff", "LB_Callback", "LB_CustomBuffEvent",
// "LB_ClearSelection", "LB_If".
LevelLogicBlock* appendPortalStepsB(BuildingBlockList& list, const void* const (&params)[16]);
} // namespace LevelLogicList

namespace RewardDrop {
// The flyout shot that drops from a downed party's heroes: its visuals, a
// linear motion with random turn rate, acceleration and launch speed (three
// draws, in that order), a detonation when its lifetime runs out, marked.
// Visuals may be null.
void buildShot(Kiv::Gameplay::CShot* shot, Kiv::Gameplay::ShotVisuals* visuals);
} // namespace RewardDrop

namespace ShotList {
// With an owner: a motion that rides on the owner at the launch locator
// (keeping the second name, when given, as the buff it requires). Then the
// speed, the lifetime (times the owner's attack-time factor with
// applyRunModifiers), a detonation on motion finished, one when the ride
// ends (the owner gone or without the required buff) and one on lifetime
// expired, and the shot's mark. The speed is also the collision radius.
// Visuals are not used.
void setupDetonatingShot(Kiv::Gameplay::CShot* shot, Kiv::Gameplay::ShotVisuals* visuals, const char* launchName,
                         bool applyRunModifiers, const char* secondName, float speed, float lifetime);
// The detonating set-up, then a hit trigger dealing the damage (times the
// hero damage factor with applyRunModifiers). The "SB_DealDamage" block, or
// null when it could not be created (the trigger stays, empty).
Kiv::Gameplay::ShotBlock* appendDealDamage(Kiv::Gameplay::CShot* shot, Kiv::Gameplay::ShotVisuals* visuals,
                                           bool applyRunModifiers, bool includeThorn, const char* launchName,
                                           const char* secondName, float speed, float lifetime, float damage);
// The described area spawned where the shot is (its height set to 0, on
// the navigation mesh or nothing) and the area buff applied to it: when the
// shot ends (damage override used above 0), or every period seconds while
// it flies (at or above 0; nearest mesh point within 0.4 x size). The
// "SB_ApplyBuff" block, or null (missing record, shot or block).
Kiv::Gameplay::ShotBlock* appendSpawnAndBuffOnEnd(Kiv::Gameplay::CShot* shot, AreaEffectSpec* spec);
Kiv::Gameplay::ShotBlock* appendSpawnAndBuff(Kiv::Gameplay::CShot* shot, AreaEffectSpec* spec, float period);
// "SB_Sound3D", "SB_DealDamage" and "SB_Detonate" from the records,
// appended in this order (a block that is not created is left out).
void appendSoundDamageDetonate(BuildingBlockList& list, const Kiv::Gameplay::SoundParams& sound,
                               const DealDamageParams& damage, const ShotDetonateParams& detonate);
// "SB_SelectActorsFromFilter", "SB_Sound3D" and "SB_DealDamage" from the
// records, appended in this order (a block that is not created is left
// out).
void appendSelectSoundDamage(BuildingBlockList& list, const Kiv::Gameplay::SelectActorsParams& select,
                             const Kiv::Gameplay::SoundParams& sound, const DealDamageParams& damage);
} // namespace ShotList

namespace Interactables {
// A list holding one "LB_If": a selected dialogue partner gets
// "Buff_HasDialog" and "Buff_Rogue_Interactable_Npc"; otherwise, with the
// shop flag above 0, the selection gets "Buff_Shop_Effect".
BuildingBlockList buildNpcOrShopBranch(int32_t shopFlag);
// Whether the level's interaction table names a design record (that
// exists) for the actor name.
bool isDialogueNpc(uint32_t actorName);
// The third 32-bit word of that design record; 0 without one.
uint32_t dialogueRecordValue(uint32_t actorName);
// The run's selection holds exactly one actor and it is a dialogue partner.
bool selectionIsDialogueNpc(Kiv::Gameplay::LevelLogicRunContext& context);
} // namespace Interactables

} // namespace Kiv::Solvane
