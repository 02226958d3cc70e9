/*
 * Checks which block factories a game session registers, against a hand-written list of keys,
 * kinds and sets. The fixture starts a RoleWorld as host or client, then tries each listed key in
 * the registries and counts what comes back per kind. One test compares the game's own table with
 * the list without any session; the others look at what a role and its start flags make creatable.
 * Creating a block needs both a started session and an open scratch scope, so the fixture opens
 * the scope before each test and ends the session before closing it.
 */
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/BreakBlocks.h"
#include "Common/Helpers/GameModule.h"

#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Common/Blocks/SelectionBlocks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Blocks/ShotBlocks.h"
#include "KivGameplay/Common/Abilities/AbilityControlElements.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// One row of the reference list. The keys are written as literals instead of being hashed from the
// names, so the list does not move along when a name or the hash function changes.
struct ExpectedBlock {
    // Used to look a row up in creates() and passed to the level-logic and shot registries;
    // timeline and buff creation go by the key alone.
    const char* mpName;
    uint32_t mKey;
    GameBlockKind mKind;
    // Decides which sessions get the block. A host gets all four sets. An online client gets
    // kShared, kOption while the world option is on, and kGuarded when the networked-client flag
    // is set, but not kAuthority.
    BlockSet mSet;
};

// Every block the game registers, with the key content stores for it.
const ExpectedBlock kExpected[] = {
    {"AB_AddAbility", 0x3a620140, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_ApplyBuff", 0x5c7895a0, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_BehaviorList", 0x40ae3055, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_Breakpoint", 0x69d29354, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_Callback", 0x43f5a878, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_CancelAbilities", 0x9436db91, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_CancelBuff", 0xf127c1e8, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_CasterBuffEvent", 0x30971d2d, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_CasterBuffEventWithValue", 0xa6141184, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_ClearSelection", 0x9c554fae, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_CustomBuffEvent", 0x909dd4df, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_Dash", 0x55fd6c23, GameBlockKind::kTimelineElement, BlockSet::kOption},
    {"AB_DealDamage", 0xa34d9dfc, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_DelayUntil", 0xfa0b8f5e, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_DestroyActor", 0xa77ac54c, GameBlockKind::kTimelineElement, BlockSet::kAuthority},
    {"AB_ForceApplyBuff", 0xca8ecc51, GameBlockKind::kTimelineElement, BlockSet::kAuthority},
    {"AB_If", 0xefc15c7c, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_Knockback", 0x87706a46, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_LockAbilities", 0x360f10c6, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_LockMovement", 0x8149e69d, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_MarkTimelineFinished", 0x070d5a01, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_ModifyAbilityCharge", 0xc7a2ebad, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_ModifyBuffDuration", 0x91104f34, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_ModifyFloat", 0x1d23b8b5, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_ModifyInt", 0x53a7c08e, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_ModifyResource", 0x07ebc1e5, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_ModifyResourceByOp", 0x829475ca, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_ModifyString", 0x47a35b08, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_ModifyUint64", 0xd5b64103, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_ModifyVector2", 0x7236e0a0, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_ModifyVector3", 0x7336e233, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_NotifyResponder", 0xa26a612d, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_QueueAbility", 0x502bc704, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_ResponseTrigger", 0xb1882a00, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_RevealActor", 0x3e6a5583, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_ScaleActor", 0x710f8d1c, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_SelectAbilityTarget", 0x54948bc0, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_SelectActorsFromFilter", 0xc161092f, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_SelectCaster", 0x4a8c68cf, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_SelectMyPet", 0xe623c246, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_SelectMyself", 0xabd8ca9f, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_SetFacingDirection", 0x23bfc3b8, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_ShootProjectile", 0x39c73ba1, GameBlockKind::kTimelineElement, BlockSet::kGuarded},
    {"AB_ShowFlyoutText", 0xe9945756, GameBlockKind::kTimelineElement, BlockSet::kAuthority},
    {"AB_SpawnActor", 0x779f1c3b, GameBlockKind::kTimelineElement, BlockSet::kAuthority},
    {"AB_StopMarker", 0x33e214d9, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_Teleport", 0xdfb080a8, GameBlockKind::kTimelineElement, BlockSet::kAuthority},
    {"AB_Time", 0xc1cacf9e, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_Trace", 0xed5804ac, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"AB_Transform", 0x49f85d11, GameBlockKind::kTimelineElement, BlockSet::kAuthority},
    {"AB_TriggerCustomLevelEvent", 0x2dee0350, GameBlockKind::kTimelineElement, BlockSet::kShared},
    {"BB_AddAbility", 0x7e506589, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_Announcement", 0x1a91d8e5, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_ApplyBuff", 0xb74036a3, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ApplyBuffByGuid", 0xe8f730c7, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_BehaviorList", 0x489da4e0, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_Breakpoint", 0xd7fbc4f1, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_Callback", 0x4111f251, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_CancelAbilities", 0x90758a32, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_CancelBuff", 0xadcde12d, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_CancelThisBuff", 0xa7a66d61, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ClearSelection", 0x847b8ceb, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_CreateHeroAccessory", 0xc2320508, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_CustomBuffEvent", 0x44ba3ae4, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_Dash", 0xb0746616, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_DealDamage", 0x5b65b2d5, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_DeselectBearer", 0xd6dd6094, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_DestroyActor", 0xe5d41141, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_ExpandDuration", 0xc3bdd536, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_If", 0x23850639, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_IncPlayerStat", 0x58f133f5, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_IncPlayerValue", 0x95651e54, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_LockAbilities", 0xadf238d1, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_ModifyAbilityCharge", 0xc20093e2, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyAbilityMaxCharges", 0x4f4d9d49, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyAbilityMaxCooldowns", 0x9997ceaa, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyAbilityRange", 0x94e27a5f, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyAttribute", 0x49d3c0d4, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyBuffDuration", 0x5e438ff5, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyBuffStacks", 0x19e9fcac, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyDamageInstance", 0xb97c20f2, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyFloat", 0x11070e26, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyInt", 0x654baded, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifySolvaneTag", 0x42b328ae, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_ModifyResource", 0x23708048, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyResourceByOp", 0x8d96d623, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_ModifyString", 0x919c5a35, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyUint64", 0x2ec81c5e, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyVector2", 0xf7106a33, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ModifyVector3", 0xf61068a0, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_OverrideBearerValue", 0xa95d31b5, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_Ping", 0xb16079e6, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_QueueAbility", 0x66a3ce6d, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_RespawnActor", 0xe4e37ccf, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_ResponseTrigger", 0xf6fef677, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_RevealActor", 0x32eed0a8, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_SaveReapplyVariables", 0xe63de0df, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_ScaleActor", 0x1d6b7e45, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_SelectActorOfInterest", 0x9af07f78, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_SelectActorsFromFilter", 0xf749fece, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_SelectBearer", 0x79f4d623, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_SelectBearerPet", 0x90f53d50, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_SelectBestower", 0x49d464a5, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_SetDuration", 0xd302e71a, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_SetPlayerStat", 0x909c69f5, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_SetPlayerValue", 0x37eb2054, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_SetVisibilityRule", 0x1b4b2240, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_ShootProjectile", 0x7d6bc652, GameBlockKind::kBuffBlock, BlockSet::kGuarded},
    {"BB_ShowFlyoutText", 0x99a22cb3, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_SpawnActor", 0xec8c4ae2, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_SuppressVisibility", 0x1c1998db, GameBlockKind::kBuffBlock, BlockSet::kAuthority},
    {"BB_SwapAbilityAlias", 0xba52bf5f, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_Trace", 0xf1113833, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"BB_TriggerCustomLevelEvent", 0xdbab4b4f, GameBlockKind::kBuffBlock, BlockSet::kShared},
    {"LB_AddAbility", 0xcd435f3b, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_Announcement", 0x41ee3583, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ApplyBuff", 0xc3074731, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_BehaviorList", 0xc4be281a, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_BreakFromBehaviorList", 0x0d5420ad, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_Breakpoint", 0xaa010ee3, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_Callback", 0x7d190a77, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_CancelBuff", 0x8fe36eab, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ChangeState", 0x5a60b811, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ClearSelection", 0xfb8fd369, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_ClearTrackedActors", 0x78e8c45f, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_CloseBossHUDHealth", 0x12ab4ab0, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_CloseGame", 0x1980c662, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_CloseNarrativeDialog", 0x94ccd2da, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ControlMusic", 0x5ad6e7a8, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_CustomBuffEvent", 0x496c92f6, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_DealDamage", 0x778b8647, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_DebugCallback", 0xe483ebba, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_DebugMarker", 0x95fee4a4, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_Delay", 0xac5870db, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_DelayUntil", 0x7cb14b4d, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_DestroyActor", 0x2f50dd87, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_DestroyThisLevelLogic", 0xd43005ba, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_DisplayQueuedRewards", 0xd672a0f5, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_EmptyNarrativeQueue", 0x4ed302a0, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_EndMatch", 0x6cb788ca, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_EventScoreboard", 0x27df3c16, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ForceCloseStore", 0xf4efcefe, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_GrantConquestPoints", 0x866e3fd7, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_HighlightHUDElement", 0x761296d7, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_HUDTimer", 0x8a67af0a, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_If", 0x79522bab, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_IncPlayerStat", 0x914ad437, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_IncPlayerValue", 0xbe2791ea, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_InstantiateLevelLogic", 0xf7c7f538, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_ModifyAbilityCharge", 0x5b1ba92c, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ModifyFloat", 0x4b698818, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ModifyInt", 0xf5045133, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ModifySolvaneTag", 0x1c67c934, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ModifyResource", 0xe9e287a2, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ModifyResourceByOp", 0xc7cc228d, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_ModifyString", 0x84dfae63, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ModifyUint64", 0xe047bc9c, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ModifyVector2", 0xaed5f289, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ModifyVector3", 0xadd5f0f6, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_Pickup", 0x6c8707f0, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_Ping", 0xe9325f54, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_PublishGameEvent", 0xad2f8555, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_QueueAbility", 0x375c17cf, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_QueueRewards", 0xc321bb15, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_RampTimeScale", 0x5d2961f0, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_Repeat", 0xb6585fd3, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_ResetRoomRewards", 0xda9da138, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_RespawnActor", 0x9f460901, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_ResponseTrigger", 0x38649185, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_RevealActor", 0x32f6e51e, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_RoomRewardsOverride", 0x38effb59, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_RunWithSelection", 0x1a23d304, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_SelectActorOfInterest", 0xdece886a, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_SelectActorsFromFilter", 0xf0d90b48, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_SelectRankedActors", 0x8bcce873, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_SelectTrackedActors", 0xa37b9448, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_SetAbilityEnabled", 0x1424ef1f, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_SetActorFlag", 0x349af88f, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_SetContextTeam", 0xf6d69e32, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_SetPlayerStat", 0x7ca4404b, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_SetPlayerValue", 0xc140f9d6, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_SetShaderParamByTag", 0x6c4074b9, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_SetSimulationSpeed", 0x3c7ef48e, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_SetTeam", 0xb0e77ad5, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_SetupBossHUDHealth", 0x2519d653, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ShowFlyoutText", 0x7d2253b5, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ShowHUDRewards", 0x7081cede, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_ShowNarrativeDialog", 0x4f2e5c69, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_SpawnActor", 0x164a66e8, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_SwitchGameMode", 0xee19df61, GameBlockKind::kLevelLogicBlock, BlockSet::kAuthority},
    {"LB_Trace", 0x350a775d, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_TrackSelectedActors", 0x98065820, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"LB_TriggerCustomEvent", 0xca2ff0c9, GameBlockKind::kLevelLogicBlock, BlockSet::kShared},
    {"SB_ApplyBuff", 0x9003d3fe, GameBlockKind::kShotBlock, BlockSet::kGuarded},
    {"SB_BreakFromBehaviorList", 0xc96cb2d6, GameBlockKind::kShotBlock, BlockSet::kShared},
    {"SB_Callback", 0x26c0767e, GameBlockKind::kShotBlock, BlockSet::kShared},
    {"SB_CancelBuff", 0xd868138e, GameBlockKind::kShotBlock, BlockSet::kGuarded},
    {"SB_ClearSelection", 0xcc82f48c, GameBlockKind::kShotBlock, BlockSet::kShared},
    {"SB_CustomBuffEvent", 0x6b3112b1, GameBlockKind::kShotBlock, BlockSet::kShared},
    {"SB_DealDamage", 0xad02cc26, GameBlockKind::kShotBlock, BlockSet::kGuarded},
    {"SB_Detonate", 0x56ec0119, GameBlockKind::kShotBlock, BlockSet::kShared},
    {"SB_If", 0x22f9b97e, GameBlockKind::kShotBlock, BlockSet::kShared},
    {"SB_Knockback", 0x7c52cf60, GameBlockKind::kShotBlock, BlockSet::kAuthority},
    {"SB_ModifyAbilityCharge", 0x497df507, GameBlockKind::kShotBlock, BlockSet::kGuarded},
    {"SB_ModifyResource", 0x753deaa7, GameBlockKind::kShotBlock, BlockSet::kGuarded},
    {"SB_ModifyResourceByOp", 0xd5033ae4, GameBlockKind::kShotBlock, BlockSet::kShared},
    {"SB_QueryActors", 0xc8718875, GameBlockKind::kShotBlock, BlockSet::kAuthority},
    {"SB_SelectActorsFromFilter", 0x2a718fc1, GameBlockKind::kShotBlock, BlockSet::kShared},
    {"SB_ShootProjectile", 0xb6cc2bff, GameBlockKind::kShotBlock, BlockSet::kGuarded},
    {"SB_SpawnActor", 0x467fb8d1, GameBlockKind::kShotBlock, BlockSet::kAuthority},
    {"SB_Trace", 0x2fe7a826, GameBlockKind::kShotBlock, BlockSet::kShared},
};

// The number of registries, and the length of each per-kind array. The columns of a Counts literal
// run timeline elements, buff blocks, level-logic blocks, shot blocks.
constexpr size_t kKinds = 4;
using Counts = std::array<uint32_t, kKinds>;

// Uses the enumerator's value as an array index, so the kinds must stay numbered 0 to 3 in column
// order. A fifth kind would need kKinds raised, and total() and createAndDestroy() extended.
size_t kindIndex(GameBlockKind kind) { return static_cast<size_t>(kind); }

// startSession() turns kLocal into GameRole::kHost and kOnlineClient into GameRole::kClient.
enum class SessionKind { kLocal, kOnlineClient };

// Every session registers the client's own blocks and elements beside the
// game's table: the level-logic and shot registries hold these many more
// entries than the table's.
constexpr uint32_t kClientLevelBlocks = 14;
// These entries show up in entryCount() but not in countCreatable(), which tries only the keys of
// kExpected. That is why the tests add the constants to the registry sizes and not to the
// creatable counts.
constexpr uint32_t kClientShotBlocks = 1;

// The start record's flags.
struct WorldFlags {
    // Decides where AB_Dash belongs. With the flag off, an online client loses the block while a
    // host still has it.
    bool mbWorldOption = true;   // local player authority: the game's world start sets it
    // Gives an online client the guarded set as well; a host has that set with or without it.
    bool mbNetworkedClient = false;
};

// Starts a world of the session's role through the role start-up, with
// the flags in its start record, and tears it down again; each test ends
// with empty registries and cleared roles.
class BlockRegistrationTest : public ::testing::Test {
protected:
    // Opens the scope but starts no world, since each test picks its own role and flags.
    void SetUp() override { ScratchArena::open(&mScope, &mArena); }

    void TearDown() override
    {
        // The order matters: the world goes while the scope is still open, then the scope closes,
        // and the arena it was opened on is reset last. A test that has already ended its session
        // is fine here, because the call then does nothing.
        endSession();
        ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    void startSession(SessionKind kind, WorldFlags flags = {})
    {
        // The flags have to be in the config before the world is constructed, since the world's
        // constructor receives the options and registration has happened by the time the test
        // looks at the registries.
        Kiv::Testing::RoleWorldOptions options;
        options.mbHasConfig = true;
        options.mConfig = roleWorldConfig();
        options.mConfig.localPlayerAuthority = flags.mbWorldOption ? 1 : 0;
        options.mConfig.networkedSession = flags.mbNetworkedClient ? 1 : 0;
        // emplace destroys a world still held before building the new one. Tests that run several
        // sessions still call endSession() first, so the tear-down is a visible step.
        mWorld.emplace(kind == SessionKind::kLocal ? GameRole::kHost : GameRole::kClient, options);
        // ASSERT_TRUE returns from the enclosing function without a value, so this helper has to
        // stay void.
        ASSERT_TRUE(mWorld->ready());
    }

    // Destroys the world, and with it the session's registrations. With no world held it has no
    // effect.
    void endSession() { mWorld.reset(); }

    // Creates the key's block in the open scope and destroys it again:
    // whether it was there, and how many blocks a buff key gave.
    uint32_t createAndDestroy(const ExpectedBlock& entry)
    {
        // Each kind has its own registry and its own way of saying that nothing was found: a null
        // pointer for elements, level-logic and shot blocks, a zero count for buff blocks. All are
        // created with a null parameter record, so these tests cover registration and not the
        // reading of parameters.
        switch (entry.mKind) {
        case GameBlockKind::kTimelineElement: {
            TimelineElement* element = createTimelineElement(entry.mKey, nullptr);
            if (!element)
                return 0;
            // The block lies in the scratch scope's memory, so its destructor is called directly
            // and delete must not be used. The other kinds below follow the same pattern.
            element->~TimelineElement();
            return 1;
        }
        case GameBlockKind::kBuffBlock: {
            // A buff key answers with a list, because more than one factory may be registered for
            // it. The count is passed on as it is: 0 for an unregistered key, 2 if the key had
            // been registered twice.
            BuildingBlockList list = createBuildingBlocks(entry.mKey, nullptr);
            return list.mCount;
        }
        case GameBlockKind::kLevelLogicBlock: {
            LevelLogicBlock* block = LevelLogicBlockRegistry::create(entry.mKey, entry.mpName, nullptr);
            if (!block)
                return 0;
            block->~LevelLogicBlock();
            return 1;
        }
        case GameBlockKind::kShotBlock: {
            ShotBlock* block = ShotBlockRegistry::create(entry.mKey, entry.mpName, nullptr);
            if (!block)
                return 0;
            block->~ShotBlock();
            return 1;
        }
        }
        // Reached only if mKind holds a value outside the four cases.
        return 0;
    }

    // The keys each registry creates a block for, in table order; a buff
    // key that gives more than one block is listed once per block.
    std::array<std::vector<uint32_t>, kKinds> dumpKeys()
    {
        // Walks kExpected and not the registries, so an entry whose key is not listed there, such
        // as one of the client's own blocks, does not appear in the result. The fixed walking
        // order is what lets two dumps be compared directly.
        std::array<std::vector<uint32_t>, kKinds> keys;
        for (const ExpectedBlock& entry : kExpected)
            for (uint32_t n = createAndDestroy(entry); n > 0; --n)
                keys[kindIndex(entry.mKind)].push_back(entry.mKey);
        return keys;
    }

    Counts countCreatable()
    {
        // Counts blocks that could really be created, not registry entries. On a host the result
        // is {51, 63, 79, 18}. Each call creates the whole list again, so a second call in the
        // same session also shows that creating a block does not use up its registration.
        Counts counts{};
        const auto keys = dumpKeys();
        for (size_t kind = 0; kind < kKinds; ++kind)
            counts[kind] = static_cast<uint32_t>(keys[kind].size());
        return counts;
    }

    bool creates(const char* name)
    {
        // Compares the text through std::string; comparing the two char pointers would test
        // addresses instead.
        for (const ExpectedBlock& entry : kExpected)
            if (std::string(entry.mpName) == name)
                return createAndDestroy(entry) > 0;
        // Reported as a failure of its own, because the false returned below would let a
        // misspelled name pass an EXPECT_FALSE.
        ADD_FAILURE() << name << " is not in the table";
        return false;
    }

    // Members are destroyed in reverse order, so the arena, declared first, outlives the scope
    // opened on it and the world.
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16384};
    ScratchArena mScope{};
    // Empty until startSession() is called, and never more than one world at a time.
    std::optional<Kiv::Testing::RoleWorld> mWorld;
};

// Works from the reference list alone and needs no session. A row counts once if its set is among
// those given, so naming a set twice does not change the result.
Counts countsOf(std::initializer_list<BlockSet> sets)
{
    Counts counts{};
    for (const ExpectedBlock& entry : kExpected)
        if (std::find(sets.begin(), sets.end(), entry.mSet) != sets.end())
            ++counts[kindIndex(entry.mKind)];
    return counts;
}

// Adds exactly four columns, so it depends on kKinds being 4.
uint32_t total(const Counts& counts) { return counts[0] + counts[1] + counts[2] + counts[3]; }

} // namespace

// Compares the game's table with the reference list in both directions: a row missing from either
// side, or one with a different kind or set, makes the test fail. It uses no fixture, as the table
// can be read without a world.
TEST(GameBlockTable, KeysSetsAndKindsAreThoseOfTheGameBlockList)
{
    struct Row {
        uint32_t mKey;
        GameBlockKind mKind;
        BlockSet mSet;
        // Sorts by kind, then key, and leaves the set out, while equality below takes in all three
        // fields. A block moved to another set therefore keeps its place in the sorted order and
        // fails the comparison there.
        bool operator<(const Row& other) const
        {
            return mKind != other.mKind ? mKind < other.mKind : mKey < other.mKey;
        }
        bool operator==(const Row& other) const = default;
    };
    std::vector<Row> registered;
    for (const GameBlockRow& row : gameBlockTable()) {
        registered.push_back({row.mKey, row.mKind, row.mSet});
        // A row has a separate factory pointer for each kind, and the one that matches its kind
        // must be filled in. A row marked kShotBlock with only mpBuff set would fail here,
        // although its key, kind and set could all match the list.
        const bool factoryOfKind = (row.mKind == GameBlockKind::kTimelineElement && row.mpElement)
            || (row.mKind == GameBlockKind::kBuffBlock && row.mpBuff)
            || (row.mKind == GameBlockKind::kLevelLogicBlock && row.mpLevel)
            || (row.mKind == GameBlockKind::kShotBlock && row.mpShot);
        EXPECT_TRUE(factoryOfKind) << std::hex << row.mKey;
    }
    std::vector<Row> expected;
    for (const ExpectedBlock& entry : kExpected)
        expected.push_back({entry.mKey, entry.mKind, entry.mSet});
    // Both sides are sorted, so the order of rows in the game's table does not matter to this
    // test.
    std::sort(registered.begin(), registered.end());
    std::sort(expected.begin(), expected.end());
    // Checked apart from the comparison below, which yields a bare true or false; a wrong size at
    // least shows how many rows were added or lost.
    EXPECT_EQ(registered.size(), 211u);
    EXPECT_TRUE(registered == expected);
    // Sorting puts equal rows side by side, so adjacent_find finds a row entered twice. As the two
    // lists have just been compared, this speaks for the game's table too.
    EXPECT_TRUE(std::adjacent_find(expected.begin(), expected.end()) == expected.end());

    // These four lines are the base of the figures in the session tests. Added up by column they
    // give 1+15+29+6 = 51 elements, 22+25+16 = 63 buff blocks, 32+47 = 79 level-logic blocks and
    // 6+9+3 = 18 shot blocks, 211 in all. Moving a block to another set changes two of these
    // lines, and the client totals further down may change with them.
    EXPECT_EQ(countsOf({BlockSet::kOption}), (Counts{1, 0, 0, 0}));
    EXPECT_EQ(countsOf({BlockSet::kGuarded}), (Counts{15, 22, 0, 6}));
    EXPECT_EQ(countsOf({BlockSet::kShared}), (Counts{29, 25, 32, 9}));
    EXPECT_EQ(countsOf({BlockSet::kAuthority}), (Counts{6, 16, 47, 3}));
}

// The host is the full case: each key of the reference list must create exactly as many blocks as
// the list has rows for it.
TEST_F(BlockRegistrationTest, ALocalSessionRegistersEveryBlock)
{
    startSession(SessionKind::kLocal);
    const Counts counts = countCreatable();
    EXPECT_EQ(counts, (Counts{51, 63, 79, 18}));
    EXPECT_EQ(total(counts), 211u);
    // 79 + 14 = 93 entries, and 18 + 1 = 19 shot entries below. The registry sizes catch what the
    // creatable counts miss, namely registrations under keys that are not in kExpected.
    EXPECT_EQ(LevelLogicBlockRegistry::entryCount(), 79u + kClientLevelBlocks);
    EXPECT_EQ(ShotBlockRegistry::entryCount(), 18u + kClientShotBlocks);
}

// Pins down what a client must not be able to create. The default flags apply: world option on,
// networked-client flag off.
TEST_F(BlockRegistrationTest, AnOnlineClientRegistersTheOptionAndSharedSetsOnly)
{
    startSession(SessionKind::kOnlineClient);
    const Counts counts = countCreatable();
    // The option set {1, 0, 0, 0} plus the shared set {29, 25, 32, 9}, which makes 96.
    EXPECT_EQ(counts, (Counts{30, 25, 32, 9}));
    EXPECT_EQ(total(counts), 96u);
    // A block from the guarded set: an unregistered buff key gives an empty list.
    EXPECT_EQ(createBuildingBlocks(0xb74036a3, nullptr).mCount, 0u); // BB_ApplyBuff
    BuildingBlockList branch = createBuildingBlocks(0x23850639, nullptr); // BB_If
    // Fatal, because mpFirst is only worth inspecting when the list holds a block.
    ASSERT_EQ(branch.mCount, 1u);
    EXPECT_NE(dynamic_cast<BB_If*>(branch.mpFirst), nullptr);
    // One example each for the guarded and the authority set, which are absent, and then the
    // option set's single block, which is present.
    EXPECT_FALSE(creates("AB_ShootProjectile"));
    EXPECT_FALSE(creates("LB_SpawnActor"));
    EXPECT_TRUE(creates("AB_Dash"));
}

// The same flag is tried on both roles, since it should change the client and leave the host as it
// was.
TEST_F(BlockRegistrationTest, TheNetworkedClientFlagAddsTheGuardedSetToAnOnlineClientOnly)
{
    // The initializer follows the field order of WorldFlags: the world option first, then the
    // networked-client flag.
    startSession(SessionKind::kOnlineClient, {true, true});
    // The guarded set has 15 + 22 + 0 + 6 = 43 blocks, and 96 + 43 = 139. The level-logic column
    // stays at 32, because no level-logic block is guarded.
    EXPECT_EQ(total(countCreatable()), 139u);
    EXPECT_EQ(countCreatable(), (Counts{45, 47, 32, 15}));
    // Tears the client down before the host starts, so that the counts below come from the host's
    // own registration.
    endSession();

    // A host already has the guarded set. If the flag registered it again, a doubled buff key
    // would push the total above 211, and further entries would show in the registry sizes below.
    startSession(SessionKind::kLocal, {true, true});
    EXPECT_EQ(total(countCreatable()), 211u);
    EXPECT_EQ(LevelLogicBlockRegistry::entryCount(), 79u + kClientLevelBlocks);
    EXPECT_EQ(ShotBlockRegistry::entryCount(), 18u + kClientShotBlocks);
}

// Follows AB_Dash, the one block of the option set, as it changes sides when the world option is
// off.
TEST_F(BlockRegistrationTest, WithoutTheWorldOptionDashBelongsToTheAuthority)
{
    startSession(SessionKind::kLocal, {false, false});
    EXPECT_TRUE(creates("AB_Dash"));
    // Still 211, so the host has the block through one route or the other but not through both at
    // once.
    EXPECT_EQ(total(countCreatable()), 211u);
    endSession();

    startSession(SessionKind::kOnlineClient, {false, false});
    EXPECT_FALSE(creates("AB_Dash"));
    // One fewer than the 96 of a client with the option on, AB_Dash being the difference.
    EXPECT_EQ(total(countCreatable()), 95u);
}

// Runs each role twice in a row, going from host to client in between, to show that nothing
// registered by one session survives into the next.
TEST_F(BlockRegistrationTest, SessionsThatFollowEachOtherRegisterIntoEmptyTables)
{
    for (SessionKind kind : {SessionKind::kLocal, SessionKind::kOnlineClient}) {
        // Declared inside the role loop, because a dump is only comparable with another one from
        // the same role.
        std::array<std::vector<uint32_t>, kKinds> first;
        for (int cycle = 0; cycle < 2; ++cycle) {
            startSession(kind);
            const auto keys = dumpKeys();
            // A buff key built by two factories would be listed twice.
            for (const auto& registry : keys) {
                // Sorts a copy, as the dump itself has to keep its order for the comparison with
                // the first cycle.
                std::vector<uint32_t> sorted = registry;
                std::sort(sorted.begin(), sorted.end());
                EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
            }
            // Expects 79 + 14 = 93 entries for the host and 32 + 14 = 46 for the client, in both
            // cycles. Entries left over from an earlier session would show as a larger number.
            EXPECT_EQ(LevelLogicBlockRegistry::entryCount(),
                      keys[kindIndex(GameBlockKind::kLevelLogicBlock)].size() + kClientLevelBlocks);
            EXPECT_EQ(ShotBlockRegistry::entryCount(),
                      keys[kindIndex(GameBlockKind::kShotBlock)].size() + kClientShotBlocks);
            if (cycle == 0)
                first = keys;
            else
                EXPECT_EQ(keys, first);
            // Has to stay inside the cycle loop: the next round must start from the registries as
            // this tear-down leaves them.
            endSession();
        }
    }
    // After the last tear-down nothing is left to create.
    EXPECT_EQ(total(countCreatable()), 0u);
    // The creatable counts cannot see the client's own entries, so the sizes are needed to show
    // that those are gone too. The scratch scope is still open at this point, which means that
    // nothing being created is down to the empty registries and not to a lack of memory.
    EXPECT_EQ(LevelLogicBlockRegistry::entryCount(), 0u);
    EXPECT_EQ(ShotBlockRegistry::entryCount(), 0u);
}

// Uses a host session, where every block of the table is registered, so an empty result can only
// come from the key being unknown.
TEST_F(BlockRegistrationTest, UnknownKeysAndNamesSpelledOutCreateNothing)
{
    startSession(SessionKind::kLocal);
    EXPECT_EQ(createTimelineElement(0x12345678, nullptr), nullptr);
    EXPECT_EQ(createBuildingBlocks(0x12345678, nullptr).mCount, 0u);
    // The name is passed along with the key here, and an unknown pair must give null instead of
    // some default block.
    EXPECT_EQ(LevelLogicBlockRegistry::create(0x12345678, "LB_Unknown", nullptr), nullptr);
    EXPECT_EQ(ShotBlockRegistry::create(0x12345678, "SB_Unknown", nullptr), nullptr);
}

// Runs the two break blocks themselves, one per registry that has such a block, and does not stop
// at showing that they can be created.
TEST_F(BlockRegistrationTest, BreakBlocksAbortTheirList)
{
    startSession(SessionKind::kLocal);
    LevelLogicBlock* level = LevelLogicBlockRegistry::create(0x0d5420ad, "LB_BreakFromBehaviorList", nullptr);
    // Fatal, since the block is executed next and a null pointer must not get that far.
    ASSERT_NE(dynamic_cast<LB_BreakFromBehaviorList*>(level), nullptr);
    // A freshly made context is enough: the block has to answer kBlockAbort without any actors,
    // selection or level state being set up for it.
    auto run = std::make_unique<LevelLogicRunContext>();
    EXPECT_EQ(level->execute(*run), kBlockAbort);
    level->~LevelLogicBlock();

    // The shot version goes through its own registry and takes a ShotContext, but must return the
    // same result code.
    ShotBlock* shot = ShotBlockRegistry::create(0xc96cb2d6, "SB_BreakFromBehaviorList", nullptr);
    ASSERT_NE(dynamic_cast<SB_BreakFromBehaviorList*>(shot), nullptr);
    auto context = std::make_unique<ShotContext>();
    EXPECT_EQ(shot->execute(*context), kBlockAbort);
    shot->~ShotBlock();
}

// Shows that a registered factory is not sufficient by itself: without an open scope the creation
// functions return null.
TEST_F(BlockRegistrationTest, WithoutAnOpenScopeNoBlockIsMade)
{
    startSession(SessionKind::kLocal);
    // Closed after the session has started, so the registrations are in place and the missing
    // scope is the only difference from the tests above.
    ScratchArena::close(&mScope);
    // AB_Time and LB_Delay are both shared blocks, which a host has registered, so null cannot be
    // blamed on the role.
    EXPECT_EQ(createTimelineElement(0xc1cacf9e, nullptr), nullptr); // AB_Time
    EXPECT_EQ(LevelLogicBlockRegistry::create(0xac5870db, "LB_Delay", nullptr), nullptr);
    // Opened again because TearDown() closes the scope once more, and the two calls have to stay
    // paired.
    ScratchArena::open(&mScope, &mArena);
}

// The name behind a key and the C++ class it builds may differ, so a key could be wired to the
// wrong class without any count changing. dynamic_cast on the created block tells them apart.
TEST_F(BlockRegistrationTest, KeysWhoseClassGoesByAnotherNameBuildThatClass)
{
    startSession(SessionKind::kLocal);
    const auto element = [](uint32_t key) { return createTimelineElement(key, nullptr); };
    struct ElementCase {
        uint32_t mKey;
        // Lambdas without captures convert to this plain function pointer, so one array can hold
        // checks against unrelated classes.
        bool (*mpIsClass)(TimelineElement*);
    };
    // Going by the names in kExpected, 0xca8ecc51 is AB_ForceApplyBuff and builds
    // AB_ApplyBuffUngated, while 0x4a8c68cf is AB_SelectCaster and builds AB_TrackOwner. The last
    // row, AB_Breakpoint, has the same name on both sides. AB_Transform is qualified because two
    // namespaces are imported into this file, and the test means the class from Kiv::Solvane.
    const ElementCase elements[] = {
        {0xca8ecc51, [](TimelineElement* e) { return dynamic_cast<AB_ApplyBuffUngated*>(e) != nullptr; }},
        {0x070d5a01, [](TimelineElement* e) { return dynamic_cast<AB_MarkFinished*>(e) != nullptr; }},
        {0x33e214d9, [](TimelineElement* e) { return dynamic_cast<AB_EstimateStop*>(e) != nullptr; }},
        {0x4a8c68cf, [](TimelineElement* e) { return dynamic_cast<AB_TrackOwner*>(e) != nullptr; }},
        {0x54948bc0, [](TimelineElement* e) { return dynamic_cast<AB_TrackTarget*>(e) != nullptr; }},
        {0xa26a612d, [](TimelineElement* e) { return dynamic_cast<AB_NotifyFinished*>(e) != nullptr; }},
        {0x829475ca, [](TimelineElement* e) { return dynamic_cast<AB_AttributeOperation*>(e) != nullptr; }},
        {0x49f85d11, [](TimelineElement* e) { return dynamic_cast<Kiv::Solvane::AB_Transform*>(e) != nullptr; }},
        {0x69d29354, [](TimelineElement* e) { return dynamic_cast<AB_Breakpoint*>(e) != nullptr; }},
    };
    for (const ElementCase& entry : elements) {
        TimelineElement* built = element(entry.mKey);
        // Fatal, because the destructor call at the end of the loop needs a real object. The key
        // is printed in hex so it can be searched for in kExpected.
        ASSERT_NE(built, nullptr) << std::hex << entry.mKey;
        EXPECT_TRUE(entry.mpIsClass(built)) << std::hex << entry.mKey;
        built->~TimelineElement();
    }

    // BB_ApplyBuffByGuid in the table; the class it builds is BB_ApplyNamedBuffToSource.
    BuildingBlockList byGuid = createBuildingBlocks(0xe8f730c7, nullptr);
    ASSERT_EQ(byGuid.mCount, 1u);
    EXPECT_NE(dynamic_cast<BB_ApplyNamedBuffToSource*>(byGuid.mpFirst), nullptr);

    // The registered name speaks of a marker, while the class draws under the name
    // LB_DrawDebugString.
    LevelLogicBlock* marker = LevelLogicBlockRegistry::create(0x95fee4a4, "LB_DebugMarker", nullptr);
    EXPECT_NE(dynamic_cast<LB_DrawDebugString*>(marker), nullptr);
    marker->~LevelLogicBlock();
    // Name and class agree here; what is checked is that the key builds the class from the
    // Kiv::Solvane namespace.
    LevelLogicBlock* pickup = LevelLogicBlockRegistry::create(0x6c8707f0, "LB_Pickup", nullptr);
    EXPECT_NE(dynamic_cast<Kiv::Solvane::LB_Pickup*>(pickup), nullptr);
    pickup->~LevelLogicBlock();

    // The class name has a suffix that the registered name SB_QueryActors lacks.
    ShotBlock* query = ShotBlockRegistry::create(0xc8718875, "SB_QueryActors", nullptr);
    EXPECT_NE(dynamic_cast<Kiv::Solvane::SB_QueryActorsWithCallback*>(query), nullptr);
    query->~ShotBlock();
}

namespace {

// The elements and blocks the boss kits are assembled from, by the names
// they are registered under (the target-to-selection and mark-finished
// elements go by their keys, registered under other names).
TEST_F(BlockRegistrationTest, EveryNameTheBossKitsUseMakesItsElementOrBlock)
{
    // A host session, so that a block failing to appear points to its name or key and not to a set
    // withheld from the role.
    startSession(SessionKind::kLocal);
    // A zero mKey means that the key is the hash of mpName. Any other value is taken as the key
    // itself, and the name then only labels the failure message.
    struct Name {
        const char* mpName;
        uint32_t mKey;
    };
    // Two rows carry a key of their own: 0x54948bc0 is registered as AB_SelectAbilityTarget and
    // 0x070d5a01 as AB_MarkTimelineFinished. Hashing the names given here would look for different
    // keys.
    const Name elements[] = {
        {"AB_AddTargetToSelection", 0x54948bc0}, {"AB_ApplyBuff", 0},       {"AB_BehaviorList", 0},
        {"AB_Callback", 0},                      {"AB_CancelBuff", 0},      {"AB_ClearSelection", 0},
        {"AB_CustomBuffEvent", 0},               {"AB_Dash", 0},            {"AB_DealDamage", 0},
        {"AB_DelayUntil", 0},                    {"AB_DestroyActor", 0},    {"AB_If", 0},
        {"AB_LockAbilities", 0},                 {"AB_LockMovement", 0},    {"AB_MarkFinished", 0x070d5a01},
        {"AB_ModifyInt", 0},                     {"AB_ModifyFloat", 0},     {"AB_QueueAbility", 0},
        {"AB_SelectActorsFromFilter", 0},        {"AB_SetFacingDirection", 0}, {"AB_ShootProjectile", 0},
        {"AB_SpawnActor", 0},                    {"AB_Teleport", 0},        {"AB_Time", 0},
        {"AB_TriggerCustomLevelEvent", 0}};
    for (const Name& name : elements) {
        // For AB_Dash, with mKey 0, the hash of the name is looked up; for AB_MarkFinished the
        // stored 0x070d5a01 is used. Since the other names are hashed at run time, this also ties
        // the hash function to the registered keys.
        const uint32_t key = name.mKey ? name.mKey : Kiv::Base::hashFnv1a(name.mpName);
        TimelineElement* element = createTimelineElement(key, nullptr);
        // Not fatal, unlike the check in the class test, so one run reports every name that fails.
        // The null check below is needed for that reason.
        EXPECT_NE(element, nullptr) << name.mpName;
        if (element)
            element->~TimelineElement();
    }
    // Buff blocks have no exceptions here, so each name must hash straight to its registered key.
    const char* blocks[] = {"BB_ApplyBuff",       "BB_Callback",         "BB_CancelBuff",
                            "BB_CancelThisBuff",  "BB_ClearSelection",   "BB_CustomBuffEvent",
                            "BB_DealDamage",      "BB_DestroyActor",     "BB_ExpandDuration",
                            "BB_If",              "BB_LockAbilities",    "BB_ModifyAbilityMaxCooldowns",
                            "BB_ModifyAttribute", "BB_ModifyDamageInstance", "BB_ModifyFloat",
                            "BB_ModifyInt",       "BB_ModifyResource",   "BB_QueueAbility",
                            "BB_SelectActorsFromFilter", "BB_SelectBearer", "BB_SetDuration",
                            "BB_ShootProjectile", "BB_SpawnActor",       "BB_Trace",
                            "BB_TriggerCustomLevelEvent"};
    // Asks for at least one block; that no key gives two is left to the test of consecutive
    // sessions.
    for (const char* name : blocks)
        EXPECT_GT(createBuildingBlocks(Kiv::Base::hashFnv1a(name), nullptr).mCount, 0u) << name;
    const char* shotBlocks[] = {"SB_ApplyBuff", "SB_ClearSelection", "SB_CustomBuffEvent", "SB_DealDamage",
                                "SB_Detonate",  "SB_If",             "SB_SelectActorsFromFilter", "SB_SpawnActor"};
    for (const char* name : shotBlocks) {
        // The registry gets both the hash and the plain name, and the hash has to be taken from
        // the same spelling.
        ShotBlock* block = ShotBlockRegistry::create(Kiv::Base::hashFnv1a(name), name, nullptr);
        EXPECT_NE(block, nullptr) << name;
        if (block)
            block->~ShotBlock();
    }
}

} // namespace
