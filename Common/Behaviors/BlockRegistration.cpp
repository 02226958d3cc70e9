/*
 * Holds one table that binds numeric block keys to factory functions, and feeds its rows to four
 * engine registration calls chosen by block kind. A row carries a key, a set and one factory; the
 * set decides which of the two public registration functions hands it on. Those functions test the
 * same two world conditions in opposite senses, so a caller that runs both under unchanged
 * conditions passes each row on once. Both go through the same filter and the same dispatch, and
 * the table itself is read-only.
 */
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/BlockFactoryOf.h"
#include "Common/Blocks/AnnouncementBlocks.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Blocks/RewardBlocks.h"
#include "Common/Blocks/SelectionBlocks.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/PlayerStatBlocks.h"

#include "Common/Behaviors/BreakBlocks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "KivGameplay/Common/Abilities/AbilityControlElements.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/RevealBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <type_traits>

namespace Kiv::Solvane {

namespace {

namespace G = Kiv::Gameplay;

using BlockFactoryOf::buffOf;
using BlockFactoryOf::elementOf;
using BlockFactoryOf::levelOf;
using BlockFactoryOf::shotOf;

// Fills the first of the four factory slots and leaves the buff, level and shot slots null, so a
// row's kind and its one non-null pointer agree by construction. The initialiser is positional: if
// the order of the fields in GameBlockRow changes, this helper and its three siblings have to
// change with it. The slots differ in the factory's return type, so a pointer put in the wrong
// slot does not compile.
constexpr GameBlockRow element(uint32_t key, BlockSet set, G::TimelineElement* (*factory)(const void*))
{
    return {key, set, GameBlockKind::kTimelineElement, factory, nullptr, nullptr, nullptr};
}

// Takes a plain function pointer, so it does not matter where the factory comes from. Some rows
// pass buffOf<Class>, which derives the parameter record's type from the class's mParams member,
// or void when there is none; others pass a named function such as G::createCallbackBlock. Either
// way the factory receives its record as an untyped pointer, so the caller that builds a block
// must hand over the record type that this factory expects.
constexpr GameBlockRow buff(uint32_t key, BlockSet set, G::BuildingBlock* (*factory)(const void*))
{
    return {key, set, GameBlockKind::kBuffBlock, nullptr, factory, nullptr, nullptr};
}

// A level row has to be in the shared or the authority set. The calls that register the guarded
// and option sets do not list the level kind, so level(key, BlockSet::kGuarded, factory) would
// compile, appear in the table and still never be registered.
constexpr GameBlockRow level(uint32_t key, BlockSet set, G::LevelLogicBlock* (*factory)(const void*))
{
    return {key, set, GameBlockKind::kLevelLogicBlock, nullptr, nullptr, factory, nullptr};
}

// Like its siblings it is constexpr, and the address of a function is a constant, so the rows need
// no run-time initialisation: the table is complete before any dynamic initialiser runs, whichever
// source file that initialiser is in. A row argument that is not a constant would give up this
// guarantee.
constexpr GameBlockRow shot(uint32_t key, BlockSet set, G::ShotBlock* (*factory)(const void*))
{
    return {key, set, GameBlockKind::kShotBlock, nullptr, nullptr, nullptr, factory};
}

// Some keys are not the FNV-1a of the name beside them: content stores the
// key, so the key stands as written.
const GameBlockRow kGameBlocks[] = {
    element(0x3a620140, BlockSet::kShared, &elementOf<G::AB_AddAbility>), // AB_AddAbility
    element(0x5c7895a0, BlockSet::kGuarded, &elementOf<G::AB_ApplyBuff>), // AB_ApplyBuff
    element(0x40ae3055, BlockSet::kShared, &elementOf<G::AB_BehaviorList>), // AB_BehaviorList
    element(0x69d29354, BlockSet::kShared, &elementOf<G::AB_Breakpoint>), // AB_Breakpoint
    element(0x43f5a878, BlockSet::kShared, &G::createCallbackElement), // AB_Callback
    element(0x9436db91, BlockSet::kShared, &G::createCancelAbilitiesElement), // AB_CancelAbilities
    element(0xf127c1e8, BlockSet::kGuarded, &elementOf<G::AB_CancelBuff>), // AB_CancelBuff
    element(0x30971d2d, BlockSet::kShared, &elementOf<Kiv::Solvane::AB_SendBuffSignal>), // AB_SendBuffSignal
    element(0xa6141184, BlockSet::kShared, &elementOf<Kiv::Solvane::AB_SendBuffEvent>), // AB_SendBuffEvent
    element(0x9c554fae, BlockSet::kShared, &elementOf<G::AB_ClearSelection>), // AB_ClearSelection
    element(0x909dd4df, BlockSet::kShared, &elementOf<G::AB_CustomBuffEvent>), // AB_CustomBuffEvent
    element(0x55fd6c23, BlockSet::kOption, &elementOf<G::AB_Dash>), // AB_Dash
    element(0xa34d9dfc, BlockSet::kGuarded, &elementOf<Kiv::Solvane::AB_DealDamage>), // AB_DealDamage
    element(0xfa0b8f5e, BlockSet::kShared, &G::createDelayUntilElement), // AB_DelayUntil
    element(0xa77ac54c, BlockSet::kAuthority, &elementOf<G::AB_DestroyActor>), // AB_DestroyActor
    element(0xca8ecc51, BlockSet::kAuthority, &elementOf<G::AB_ApplyBuffUngated>), // AB_ForceApplyBuff
    element(0xefc15c7c, BlockSet::kShared, &elementOf<G::AB_If>), // AB_If
    element(0x87706a46, BlockSet::kShared, &elementOf<G::AB_Knockback>), // AB_Knockback
    element(0x360f10c6, BlockSet::kShared, &G::createLockAbilitiesElement), // AB_LockAbilities
    element(0x8149e69d, BlockSet::kGuarded, &G::createLockMovementElement), // AB_LockMovement
    element(0x070d5a01, BlockSet::kShared, &G::createMarkFinishedElement), // AB_MarkTimelineFinished
    element(0xc7a2ebad, BlockSet::kGuarded, &elementOf<G::AB_ModifyAbilityCharge>), // AB_ModifyAbilityCharge
    element(0x91104f34, BlockSet::kGuarded, &elementOf<G::AB_ModifyBuffDuration>), // AB_ModifyBuffDuration
    element(0x1d23b8b5, BlockSet::kGuarded, &elementOf<G::AB_ModifyFloat>), // AB_ModifyFloat
    element(0x53a7c08e, BlockSet::kGuarded, &elementOf<G::AB_ModifyInt>), // AB_ModifyInt
    element(0x07ebc1e5, BlockSet::kGuarded, &elementOf<G::AB_ModifyResource>), // AB_ModifyResource
    element(0x829475ca, BlockSet::kShared, &elementOf<G::AB_AttributeOperation>), // AB_ModifyResourceByOp
    element(0x47a35b08, BlockSet::kGuarded, &elementOf<G::AB_ModifyString>), // AB_ModifyString
    element(0xd5b64103, BlockSet::kGuarded, &elementOf<G::AB_ModifyUint64>), // AB_ModifyUint64
    element(0x7236e0a0, BlockSet::kGuarded, &elementOf<G::AB_ModifyVector2>), // AB_ModifyVector2
    element(0x7336e233, BlockSet::kGuarded, &elementOf<G::AB_ModifyVector3>), // AB_ModifyVector3
    element(0xa26a612d, BlockSet::kShared, &G::createNotifyFinishedElement), // AB_NotifyAbilityUsed
    element(0x502bc704, BlockSet::kGuarded, &elementOf<G::AB_QueueAbility>), // AB_QueueAbility
    element(0xb1882a00, BlockSet::kShared, &elementOf<G::AB_ResponseTrigger>), // AB_ResponseTrigger
    element(0x3e6a5583, BlockSet::kShared, &elementOf<G::AB_RevealActor>), // AB_RevealActor
    element(0x710f8d1c, BlockSet::kShared, &elementOf<G::AB_ScaleActor>), // AB_ScaleActor
    element(0x54948bc0, BlockSet::kShared, &G::createTrackTargetElement), // AB_SelectAbilityTarget
    element(0xc161092f, BlockSet::kShared, &elementOf<G::AB_SelectActorsFromFilter>), // AB_SelectActorsFromFilter
    element(0x4a8c68cf, BlockSet::kShared, &G::createTrackOwnerElement), // AB_SelectCaster
    element(0xe623c246, BlockSet::kShared, &elementOf<Kiv::Solvane::AB_TargetOwnerPet>), // AB_TargetOwnerPet
    element(0xabd8ca9f, BlockSet::kShared, &elementOf<G::AB_SelectMyself>), // AB_SelectMyself
    element(0x23bfc3b8, BlockSet::kShared, &G::createSetFacingDirectionElement), // AB_SetFacingDirection
    element(0x39c73ba1, BlockSet::kGuarded, &elementOf<G::AB_ShootProjectile>), // AB_ShootProjectile
    element(0xe9945756, BlockSet::kAuthority, &elementOf<G::AB_ShowFlyoutText>), // AB_ShowFlyoutText
    element(0x779f1c3b, BlockSet::kAuthority, &elementOf<G::AB_SpawnActor>), // AB_SpawnActor
    element(0x33e214d9, BlockSet::kShared, &G::createEstimateStopElement), // AB_StopMarker
    element(0xdfb080a8, BlockSet::kAuthority, &G::createTeleportElement), // AB_Teleport
    element(0xc1cacf9e, BlockSet::kShared, &G::createTimeElement), // AB_Time
    element(0xed5804ac, BlockSet::kShared, &elementOf<G::AB_Trace>), // AB_Trace
    element(0x49f85d11, BlockSet::kAuthority, &elementOf<Kiv::Solvane::AB_Transform>), // AB_Transform
    element(0x2dee0350, BlockSet::kShared, &elementOf<G::AB_TriggerCustomLevelEvent>), // AB_TriggerCustomLevelEvent
    buff(0x7e506589, BlockSet::kShared, &buffOf<G::BB_AddAbility>), // BB_AddAbility
    buff(0x1a91d8e5, BlockSet::kAuthority, &buffOf<Kiv::Solvane::BB_Announcement>), // BB_Announcement
    buff(0xb74036a3, BlockSet::kGuarded, &buffOf<G::BB_ApplyBuff>), // BB_ApplyBuff
    buff(0xe8f730c7, BlockSet::kGuarded, &buffOf<G::BB_ApplyNamedBuffToSource>), // BB_ApplyBuffByGuid
    buff(0x489da4e0, BlockSet::kShared, &buffOf<G::BB_BehaviorList>), // BB_BehaviorList
    buff(0xd7fbc4f1, BlockSet::kShared, &buffOf<G::BB_Breakpoint>), // BB_Breakpoint
    buff(0x4111f251, BlockSet::kShared, &G::createCallbackBlock), // BB_Callback
    buff(0x90758a32, BlockSet::kShared, &G::createCancelAbilitiesBlock), // BB_CancelAbilities
    buff(0xadcde12d, BlockSet::kGuarded, &buffOf<G::BB_CancelBuff>), // BB_CancelBuff
    buff(0xa7a66d61, BlockSet::kGuarded, &buffOf<G::BB_CancelThisBuff>), // BB_CancelThisBuff
    buff(0x847b8ceb, BlockSet::kShared, &buffOf<G::BB_ClearSelection>), // BB_ClearSelection
    buff(0xc2320508, BlockSet::kAuthority, &buffOf<Kiv::Solvane::BB_CreateHeroAccessory>), // BB_CreateHeroAccessory
    buff(0x44ba3ae4, BlockSet::kShared, &buffOf<G::BB_CustomBuffEvent>), // BB_CustomBuffEvent
    buff(0xb0746616, BlockSet::kAuthority, &buffOf<G::BB_Dash>), // BB_Dash
    buff(0x5b65b2d5, BlockSet::kGuarded, &buffOf<Kiv::Solvane::BB_DealDamage>), // BB_DealDamage
    buff(0xd6dd6094, BlockSet::kShared, &buffOf<G::BB_DeselectBearer>), // BB_DeselectBearer
    buff(0xe5d41141, BlockSet::kAuthority, &buffOf<G::BB_DestroyActor>), // BB_DestroyActor
    buff(0xc3bdd536, BlockSet::kShared, &G::createExpandDurationBlock), // BB_ExpandDuration
    buff(0x23850639, BlockSet::kShared, &buffOf<G::BB_If>), // BB_If
    buff(0x58f133f5, BlockSet::kAuthority, &buffOf<Kiv::Solvane::BB_IncPlayerStat>), // BB_IncPlayerStat
    buff(0x95651e54, BlockSet::kAuthority, &buffOf<Kiv::Solvane::BB_IncPlayerValue>), // BB_IncPlayerValue
    buff(0xadf238d1, BlockSet::kAuthority, &G::createLockAbilitiesBlock), // BB_LockAbilities
    buff(0xc20093e2, BlockSet::kGuarded, &buffOf<G::BB_ModifyAbilityCharge>), // BB_ModifyAbilityCharge
    buff(0x4f4d9d49, BlockSet::kGuarded, &buffOf<G::BB_ModifyAbilityMaxCharges>), // BB_ModifyAbilityMaxCharges
    buff(0x9997ceaa, BlockSet::kGuarded, &buffOf<G::BB_ModifyAbilityMaxCooldowns>), // BB_ModifyAbilityMaxCooldowns
    buff(0x94e27a5f, BlockSet::kGuarded, &buffOf<G::BB_ModifyAbilityRange>), // BB_ModifyAbilityRange
    buff(0x49d3c0d4, BlockSet::kGuarded, &buffOf<G::BB_ModifyAttribute>), // BB_ModifyAttribute
    buff(0x5e438ff5, BlockSet::kGuarded, &buffOf<G::BB_ModifyBuffDuration>), // BB_ModifyBuffDuration
    buff(0x19e9fcac, BlockSet::kGuarded, &buffOf<G::BB_ModifyBuffStacks>), // BB_ModifyBuffStacks
    buff(0xb97c20f2, BlockSet::kGuarded, &buffOf<Kiv::Solvane::BB_ModifyDamageInstance>), // BB_ModifyDamageInstance
    buff(0x11070e26, BlockSet::kGuarded, &buffOf<G::BB_ModifyFloat>), // BB_ModifyFloat
    buff(0x654baded, BlockSet::kGuarded, &buffOf<G::BB_ModifyInt>), // BB_ModifyInt
    buff(0x42b328ae, BlockSet::kAuthority, &buffOf<Kiv::Solvane::BB_ModifySolvaneTag>), // BB_ModifySolvaneTag
    buff(0x23708048, BlockSet::kGuarded, &buffOf<G::BB_ModifyResource>), // BB_ModifyResource
    buff(0x8d96d623, BlockSet::kShared, &buffOf<G::BB_AttributeOperation>), // BB_ModifyResourceByOp
    buff(0x919c5a35, BlockSet::kGuarded, &buffOf<G::BB_ModifyString>), // BB_ModifyString
    buff(0x2ec81c5e, BlockSet::kGuarded, &buffOf<G::BB_ModifyUint64>), // BB_ModifyUint64
    buff(0xf7106a33, BlockSet::kGuarded, &buffOf<G::BB_ModifyVector2>), // BB_ModifyVector2
    buff(0xf61068a0, BlockSet::kGuarded, &buffOf<G::BB_ModifyVector3>), // BB_ModifyVector3
    buff(0xa95d31b5, BlockSet::kShared, &buffOf<Kiv::Solvane::BB_SetLoadoutOverride>), // BB_SetLoadoutOverride
    buff(0xb16079e6, BlockSet::kAuthority, &buffOf<Kiv::Solvane::BB_Ping>), // BB_Ping
    buff(0x66a3ce6d, BlockSet::kGuarded, &buffOf<G::BB_QueueAbility>), // BB_QueueAbility
    buff(0xe4e37ccf, BlockSet::kShared, &buffOf<G::BB_RespawnActor>), // BB_RespawnActor
    buff(0xf6fef677, BlockSet::kAuthority, &buffOf<G::BB_ResponseTrigger>), // BB_ResponseTrigger
    buff(0x32eed0a8, BlockSet::kShared, &buffOf<G::BB_RevealActor>), // BB_RevealActor
    buff(0xe63de0df, BlockSet::kShared, &G::createSaveReapplyVariablesBlock), // BB_SaveReapplyVariables
    buff(0x1d6b7e45, BlockSet::kShared, &buffOf<G::BB_ScaleActor>), // BB_ScaleActor
    buff(0x9af07f78, BlockSet::kShared, &buffOf<G::BB_SelectActorOfInterest>), // BB_SelectActorOfInterest
    buff(0xf749fece, BlockSet::kShared, &buffOf<G::BB_SelectActorsFromFilter>), // BB_SelectActorsFromFilter
    buff(0x79f4d623, BlockSet::kShared, &buffOf<G::BB_SelectBearer>), // BB_SelectBearer
    buff(0x90f53d50, BlockSet::kShared, &buffOf<Kiv::Solvane::BB_SelectBearerPet>), // BB_SelectBearerPet
    buff(0x49d464a5, BlockSet::kShared, &buffOf<G::BB_SelectBestower>), // BB_SelectBestower
    buff(0xd302e71a, BlockSet::kShared, &G::createSetDurationBlock), // BB_SetDuration
    buff(0x909c69f5, BlockSet::kAuthority, &buffOf<Kiv::Solvane::BB_SetPlayerStat>), // BB_SetPlayerStat
    buff(0x37eb2054, BlockSet::kAuthority, &buffOf<Kiv::Solvane::BB_SetPlayerValue>), // BB_SetPlayerValue
    buff(0x1b4b2240, BlockSet::kAuthority, &buffOf<Kiv::Solvane::BB_OverrideVisibility>), // BB_OverrideVisibility
    buff(0x7d6bc652, BlockSet::kGuarded, &buffOf<G::BB_ShootProjectile>), // BB_ShootProjectile
    buff(0x99a22cb3, BlockSet::kAuthority, &buffOf<G::BB_ShowFlyoutText>), // BB_ShowFlyoutText
    buff(0xec8c4ae2, BlockSet::kAuthority, &buffOf<G::BB_SpawnActor>), // BB_SpawnActor
    buff(0x1c1998db, BlockSet::kAuthority, &buffOf<G::BB_SuppressVisibility>), // BB_SuppressVisibility
    buff(0xba52bf5f, BlockSet::kShared, &buffOf<G::BB_SwapAbilityAlias>), // BB_SwapAbilityAlias
    buff(0xf1113833, BlockSet::kShared, &buffOf<G::BB_Trace>), // BB_Trace
    buff(0xdbab4b4f, BlockSet::kShared, &buffOf<G::BB_TriggerCustomLevelEvent>), // BB_TriggerCustomLevelEvent
    level(0xcd435f3b, BlockSet::kShared, &levelOf<G::LB_AddAbility>), // LB_AddAbility
    level(0x41ee3583, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_Announcement>), // LB_Announcement
    level(0xc3074731, BlockSet::kAuthority, &levelOf<G::LB_ApplyBuff>), // LB_ApplyBuff
    level(0xc4be281a, BlockSet::kShared, &levelOf<G::LB_BehaviorList>), // LB_BehaviorList
    level(0x0d5420ad, BlockSet::kShared, &levelOf<Kiv::Solvane::LB_BreakFromBehaviorList>), // LB_BreakFromBehaviorList
    level(0xaa010ee3, BlockSet::kShared, &levelOf<G::LB_Breakpoint>), // LB_Breakpoint
    level(0x7d190a77, BlockSet::kShared, &levelOf<G::LB_Callback>), // LB_Callback
    level(0x8fe36eab, BlockSet::kAuthority, &levelOf<G::LB_CancelBuff>), // LB_CancelBuff
    level(0x5a60b811, BlockSet::kAuthority, &levelOf<G::LB_ChangeState>), // LB_ChangeState
    level(0xfb8fd369, BlockSet::kShared, &levelOf<G::LB_ClearSelection>), // LB_ClearSelection
    level(0x78e8c45f, BlockSet::kShared, &levelOf<G::LB_ClearTrackedActors>), // LB_ClearTrackedActors
level(0x12ab4ab0, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_CloseBossHUDHealth>), // LB_CloseBossHUDHealth
    level(0x1980c662, BlockSet::kShared, &levelOf<G::LB_CloseGame>), // LB_CloseGame
    level(0x94ccd2da, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_CloseNarrativeDialog>), // LB_CloseNarrativeDialog
    level(0x5ad6e7a8, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_ControlMusic>), // LB_ControlMusic
    level(0x496c92f6, BlockSet::kShared, &levelOf<G::LB_CustomBuffEvent>), // LB_CustomBuffEvent
    level(0x778b8647, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_DealDamage>), // LB_DealDamage
    level(0xe483ebba, BlockSet::kShared, &levelOf<G::LB_DrawDebugShape>), // LB_DebugCallback
    level(0x95fee4a4, BlockSet::kAuthority, &levelOf<G::LB_DrawDebugString>), // LB_DebugMarker
    level(0xac5870db, BlockSet::kShared, &levelOf<G::LB_Delay>), // LB_Delay
    level(0x7cb14b4d, BlockSet::kShared, &levelOf<G::LB_DelayUntil>), // LB_DelayUntil
    level(0x2f50dd87, BlockSet::kAuthority, &levelOf<G::LB_DestroyActor>), // LB_DestroyActor
    level(0xd43005ba, BlockSet::kShared, &levelOf<G::LB_DestroyThisLevelLogic>), // LB_DestroyThisLevelLogic
    level(0xd672a0f5, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_DisplayQueuedRewards>), // LB_DisplayQueuedRewards
    level(0x4ed302a0, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_EmptyNarrativeQueue>), // LB_EmptyNarrativeQueue
    level(0x6cb788ca, BlockSet::kShared, &levelOf<G::LB_EndMatch>), // LB_EndMatch
    level(0x27df3c16, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_EventScoreboard>), // LB_EventScoreboard
    level(0xf4efcefe, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_ForceCloseStore>), // LB_ForceCloseStore
    level(0x866e3fd7, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_GrantConquestPoints>), // LB_GrantConquestPoints
    level(0x761296d7, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_HighlightHUDElement>), // LB_HighlightHUDElement
    level(0x8a67af0a, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_HUDTimer>), // LB_HUDTimer
    level(0x79522bab, BlockSet::kShared, &levelOf<G::LB_If>), // LB_If
    level(0x914ad437, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_IncPlayerStat>), // LB_IncPlayerStat
    level(0xbe2791ea, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_IncPlayerValue>), // LB_IncPlayerValue
    level(0xf7c7f538, BlockSet::kShared, &levelOf<G::LB_InstantiateLevelLogic>), // LB_InstantiateLevelLogic
    level(0x5b1ba92c, BlockSet::kAuthority, &levelOf<G::LB_ModifyAbilityCharge>), // LB_ModifyAbilityCharge
    level(0x4b698818, BlockSet::kAuthority, &levelOf<G::LB_ModifyFloat>), // LB_ModifyFloat
    level(0xf5045133, BlockSet::kAuthority, &levelOf<G::LB_ModifyInt>), // LB_ModifyInt
    level(0x1c67c934, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_ModifySolvaneTag>), // LB_ModifySolvaneTag
    level(0xe9e287a2, BlockSet::kAuthority, &levelOf<G::LB_ModifyResource>), // LB_ModifyResource
    level(0xc7cc228d, BlockSet::kShared, &levelOf<G::LB_AttributeOperation>), // LB_ModifyResourceByOp
    level(0x84dfae63, BlockSet::kAuthority, &levelOf<G::LB_ModifyString>), // LB_ModifyString
    level(0xe047bc9c, BlockSet::kAuthority, &levelOf<G::LB_ModifyUint64>), // LB_ModifyUint64
    level(0xaed5f289, BlockSet::kAuthority, &levelOf<G::LB_ModifyVector2>), // LB_ModifyVector2
    level(0xadd5f0f6, BlockSet::kAuthority, &levelOf<G::LB_ModifyVector3>), // LB_ModifyVector3
    level(0x6c8707f0, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_Pickup>), // LB_Pickup
    level(0xe9325f54, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_Ping>), // LB_Ping
    level(0xad2f8555, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_ForceReviveAll>), // LB_ForceReviveAll
    level(0x375c17cf, BlockSet::kAuthority, &levelOf<G::LB_QueueAbility>), // LB_QueueAbility
    level(0xc321bb15, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_QueueRewards>), // LB_QueueRewards
    level(0x5d2961f0, BlockSet::kShared, &levelOf<Kiv::Solvane::LB_RampTimeScale>), // LB_RampTimeScale
    level(0xb6585fd3, BlockSet::kShared, &levelOf<G::LB_Repeat>), // LB_Repeat
    level(0xda9da138, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_ResetRoomRewards>), // LB_ResetRoomRewards
    level(0x9f460901, BlockSet::kShared, &levelOf<G::LB_RespawnActor>), // LB_RespawnActor
    level(0x38649185, BlockSet::kShared, &levelOf<G::LB_ResponseTrigger>), // LB_ResponseTrigger
    level(0x32f6e51e, BlockSet::kShared, &levelOf<G::LB_RevealActor>), // LB_RevealActor
    level(0x38effb59, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_RoomRewardsOverride>), // LB_RoomRewardsOverride
    level(0x1a23d304, BlockSet::kShared, &levelOf<G::LB_RunWithSelection>), // LB_RunWithSelection
    level(0xdece886a, BlockSet::kShared, &levelOf<G::LB_SelectActorOfInterest>), // LB_SelectActorOfInterest
    level(0xf0d90b48, BlockSet::kShared, &levelOf<G::LB_SelectActorsFromFilter>), // LB_SelectActorsFromFilter
    level(0x8bcce873, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_SelectPlayersByValue>), // LB_SelectPlayersByValue
    level(0xa37b9448, BlockSet::kShared, &levelOf<G::LB_SelectTrackedActors>), // LB_SelectTrackedActors
    level(0x1424ef1f, BlockSet::kShared, &levelOf<Kiv::Solvane::LB_SetAbilityEnabled>), // LB_SetAbilityEnabled
    level(0x349af88f, BlockSet::kAuthority, &levelOf<G::LB_SetActorFlag>), // LB_SetActorFlag
    level(0xf6d69e32, BlockSet::kShared, &levelOf<G::LB_SetContextTeam>), // LB_SetContextTeam
    level(0x7ca4404b, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_SetPlayerStat>), // LB_SetPlayerStat
    level(0xc140f9d6, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_SetPlayerValue>), // LB_SetPlayerValue
    level(0x6c4074b9, BlockSet::kAuthority, &levelOf<G::LB_SetLevelMeshShaderParam>), // LB_SetShaderParamByTag
    level(0x3c7ef48e, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_SetSimulationSpeed>), // LB_SetSimulationSpeed
    level(0xb0e77ad5, BlockSet::kShared, &levelOf<G::LB_SetTeam>), // LB_SetTeam
    level(0x2519d653, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_SetupBossHUDHealth>), // LB_SetupBossHUDHealth
    level(0x7d2253b5, BlockSet::kAuthority, &levelOf<G::LB_ShowFlyoutText>), // LB_ShowFlyoutText
    level(0x7081cede, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_ShowHUDRewards>), // LB_ShowHUDRewards
    level(0x4f2e5c69, BlockSet::kAuthority, &levelOf<Kiv::Solvane::LB_ShowNarrativeDialog>), // LB_ShowNarrativeDialog
    level(0x164a66e8, BlockSet::kAuthority, &levelOf<G::LB_SpawnActor>), // LB_SpawnActor
    level(0xee19df61, BlockSet::kAuthority, &levelOf<G::LB_SwitchGameMode>), // LB_SwitchGameMode
    level(0x350a775d, BlockSet::kShared, &levelOf<G::LB_Trace>), // LB_Trace
    level(0x98065820, BlockSet::kShared, &levelOf<G::LB_TrackSelectedActors>), // LB_TrackSelectedActors
    level(0xca2ff0c9, BlockSet::kShared, &levelOf<G::LB_TriggerCustomEvent>), // LB_TriggerCustomEvent
    shot(0x9003d3fe, BlockSet::kGuarded, &shotOf<G::SB_ApplyBuff>), // SB_ApplyBuff
    shot(0xc96cb2d6, BlockSet::kShared, &shotOf<Kiv::Solvane::SB_BreakFromBehaviorList>), // SB_BreakFromBehaviorList
    shot(0x26c0767e, BlockSet::kShared, &shotOf<Kiv::Solvane::SB_Callback>), // SB_Callback
    shot(0xd868138e, BlockSet::kGuarded, &shotOf<Kiv::Solvane::SB_CancelBuff>), // SB_CancelBuff
    shot(0xcc82f48c, BlockSet::kShared, &shotOf<G::SB_ClearSelection>), // SB_ClearSelection
    shot(0x6b3112b1, BlockSet::kShared, &shotOf<G::SB_CustomBuffEvent>), // SB_CustomBuffEvent
    shot(0xad02cc26, BlockSet::kGuarded, &shotOf<Kiv::Solvane::SB_DealDamage>), // SB_DealDamage
    shot(0x56ec0119, BlockSet::kShared, &shotOf<Kiv::Solvane::SB_Detonate>), // SB_Detonate
    shot(0x22f9b97e, BlockSet::kShared, &shotOf<G::SB_If>), // SB_If
    shot(0x7c52cf60, BlockSet::kAuthority, &shotOf<G::SB_Knockback>), // SB_Knockback
    shot(0x497df507, BlockSet::kGuarded, &shotOf<G::SB_ModifyAbilityCharge>), // SB_ModifyAbilityCharge
    shot(0x753deaa7, BlockSet::kGuarded, &shotOf<G::SB_ModifyResource>), // SB_ModifyResource
    shot(0xd5033ae4, BlockSet::kShared, &shotOf<G::SB_AttributeOperation>), // SB_ModifyResourceByOp
    shot(0xc8718875, BlockSet::kAuthority, &shotOf<Kiv::Solvane::SB_QueryActorsWithCallback>), // SB_QueryActorsWithCallback
    shot(0x2a718fc1, BlockSet::kShared, &shotOf<G::SB_SelectActorsFromFilter>), // SB_SelectActorsFromFilter
    shot(0xb6cc2bff, BlockSet::kGuarded, &shotOf<G::SB_ShootProjectile>), // SB_ShootProjectile
    shot(0x467fb8d1, BlockSet::kAuthority, &shotOf<G::SB_SpawnActor>), // SB_SpawnActor
    shot(0x2fe7a826, BlockSet::kShared, &shotOf<G::SB_Trace>), // SB_Trace
};

// Passes on all four pointers without looking at them; the choice by kind is made in
// registerBlockFactory alone. For the AB_Dash row that means the key 0x55fd6c23, one element
// factory and three nulls, of which the nulls are never read.
void registerRow(const GameBlockRow& row)
{
    registerBlockFactory(row.mKind, row.mKey, row.mpElement, row.mpBuff, row.mpLevel, row.mpShot);
}

// Hands on the rows that match both the set and one of the listed kinds. For the option set with
// only the element kind listed, the scan ends with a single registration, AB_Dash. A row whose
// kind is left out of the list is passed over without any report, so when a set gains its first
// row of a new kind, the list in each call for that set has to gain that kind as well.
void registerSet(BlockSet set, std::initializer_list<GameBlockKind> kinds)
{
    // The kind loop is the outer one, so registration goes kind by kind in the order the caller
    // lists them, and in table order within a kind. With elements listed before buffs, the last
    // matching AB_ row still goes in before the first BB_ row. The table is walked in full once
    // for each listed kind, and naming a kind twice would register its rows twice.
    for (GameBlockKind kind : kinds)
        for (const GameBlockRow& row : kGameBlocks)
            if (row.mSet == set && row.mKind == kind)
                registerRow(row);
}

// These four names stand for all the kinds the table and the dispatch know. A further kind would
// need more than a name here: a factory slot in the row, a helper that fills it, a parameter and a
// case in registerBlockFactory, and a place in the lists below.
constexpr auto kElements = GameBlockKind::kTimelineElement;
constexpr auto kBuffs = GameBlockKind::kBuffBlock;
constexpr auto kLevels = GameBlockKind::kLevelLogicBlock;
constexpr auto kShots = GameBlockKind::kShotBlock;

} // namespace

// Registers the shared rows, plus those conditional rows that the current world admits at this
// stage. With the world option on and a networked non-host, that is the option, guarded and shared
// sets; with the option off and any other role, it is the shared set alone. The conditions are
// read at the moment of the call and nothing remembers that it has run, so the option and the role
// must be settled beforehand, and a second call would pass the same keys on again.
void registerSharedBlocks()
{
    // registerAuthorityBlocks tests the opposite, which makes the option decide when AB_Dash is
    // registered, not whether it is, as long as both functions run. If the option changed between
    // the two calls, the row would go in twice (on, then off) or not at all (off, then on).
    if (G::getWorldOption())
        registerSet(BlockSet::kOption, {kElements});
    // Only a networked non-host gets the guarded rows here; for any other role they wait for
    // registerAuthorityBlocks. That matters to content built in between: appendRainOfFire asks for
    // BB_SelectBearer, a shared row, and BB_ShootProjectile, a guarded one. Outside a networked
    // non-host, this table supplies the second only after the authority half has run.
    if (G::isNetworkedNonHost())
        registerSet(BlockSet::kGuarded, {kElements, kBuffs, kShots});
    // Runs whatever the option and the role are, so a block belongs in this set when it must be
    // available without the authority half. SB_Detonate, which the fireball's trigger asks for, is
    // one of these. This is also the only call in this function that covers level logic.
    registerSet(BlockSet::kShared, {kElements, kBuffs, kLevels, kShots});
}

// Adds the authority set and whatever the shared half held back. With the world option off and no
// networked non-host role, that is the option, guarded and authority sets; with the option on and
// a networked non-host, the authority set alone. The function does not check the role before
// registering the authority set: calling it at all is what makes those blocks available. It does
// not register the shared rows either, so it complements registerSharedBlocks and cannot replace
// it.
void registerAuthorityBlocks()
{
    // Must stay the exact negation of the test in registerSharedBlocks. An extra condition on one
    // side only would open a case in which the dash element is registered twice or is missing.
    if (!G::getWorldOption())
        registerSet(BlockSet::kOption, {kElements});
    // The kinds listed here have to match those of the guarded call in registerSharedBlocks. If
    // shots were dropped from this list only, a networked non-host would still get SB_DealDamage
    // and the other guarded shot rows, while every other role would lose them.
    if (!G::isNetworkedNonHost())
        registerSet(BlockSet::kGuarded, {kElements, kBuffs, kShots});
    // Level logic comes last here but third in the shared half. This changes only the sequence
    // between kinds; the rows of one kind still go in by table order. Level rows make up a large
    // part of this set, among them LB_ApplyBuff and LB_SpawnActor, whose AB_ or BB_ counterparts
    // may be in a different set: BB_ApplyBuff, for example, is guarded.
    registerSet(BlockSet::kAuthority, {kElements, kBuffs, kShots, kLevels});
}

// A view of the whole table, with every set and kind and no filtering by world option or role, so
// finding a row here does not mean its factory has been registered. The span owns nothing, but the
// array has static storage and stays valid for the rest of the program. A reader that wants the
// registered rows has to apply the set conditions itself.
std::span<const GameBlockRow> gameBlockTable() { return kGameBlocks; }

// Reads only the pointer that belongs to the given kind and ignores the other three, which may
// therefore be null. The selected pointer goes to the registry unchecked, so the caller has to
// supply it; the row helpers do so by setting kind and pointer together. Nothing here depends on
// the table, so blocks kept elsewhere can be registered through the same call.
void registerBlockFactory(GameBlockKind kind, uint32_t key, G::TimelineElement* (*element)(const void* params),
                          G::BuildingBlock* (*buff)(const void* params), G::LevelLogicBlock* (*level)(const void* params),
                          G::ShotBlock* (*shot)(const void* params))
{
    // There is no default case: a value outside the four kinds registers nothing and reports
    // nothing. A compiler that checks switches over enums can then point out a kind that was added
    // without a case.
    switch (kind) {
    // Kinds have separate registration calls, so adding an ability is three entries, not one:
    // AB_AddAbility under 0x3a620140, BB_AddAbility under 0x7e506589 and LB_AddAbility under
    // 0xcd435f3b. Registering one of them does not provide the others.
    case GameBlockKind::kTimelineElement:
        G::registerTimelineElement(key, element);
        break;
    case GameBlockKind::kBuffBlock:
        G::registerBuildingBlock(key, buff);
        break;
    case GameBlockKind::kLevelLogicBlock:
        G::LevelLogicBlockRegistry::registerFactory(key, level);
        break;
    // The key is passed on exactly as given and no hash is computed on the way. Code that asks by
    // hashing a name, as the fireball does with hashFnv1a("SB_Detonate"), therefore depends on the
    // row's key being equal to that hash; changing the name in the comment beside a row has no
    // effect, while changing the key does.
    case GameBlockKind::kShotBlock:
        G::ShotBlockRegistry::registerFactory(key, shot);
        break;
    }
}

} // namespace Kiv::Solvane
