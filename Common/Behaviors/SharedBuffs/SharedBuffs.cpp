/*
 * Ties the names of the shared buffs to the functions that build them, and registers the whole set
 * during static initialization. Control runs from the linker object's constructor to the game
 * statics, then to the definition linking, which receives the table below. Later a buff's name
 * leads through its thunk to a builder, which fills the buff with operations.
 * Buff_HidePlaque_Duration, for example, leads to buildHidePlaque, whose operation holds
 * Buff_HidePlaque_Internal, and that row leads to the builder that hides the plaque. The table
 * must therefore hold both the outer and the internal names.
 */
#include "Common/Behaviors/SharedBuffs/SharedBuffs.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/SharedBuffs/AbilityWarningIndicatorBuffs.h"
#include "Common/Behaviors/SharedBuffs/BeamShieldBuffs.h"
#include "Common/Behaviors/SharedBuffs/ProtectionBuffs.h"
#include "Common/Behaviors/SharedBuffs/BossCameraBuffs.h"
#include "Common/Behaviors/SharedBuffs/BlockerControlBuffs.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Behaviors/SharedBuffs/StationMarkerBuffs.h"
#include "Common/Behaviors/SharedBuffs/HitReactions.h"
#include "Common/Behaviors/SharedBuffs/MarkerBuffs.h"
#include "Common/Behaviors/SharedBuffs/MovementHealthChargeBuffs.h"
#include "Common/Statics/GameStatics.h"

namespace Kiv::Solvane::SharedBuffs {

namespace {

using Kiv::Gameplay::BuffDefinitionRecord;

// One row per definition, grouped by family in this order: hit reactions;
// protection and visibility; boss, camera and cinematic; spawn, portal and
// markers; guidance; movement, health and charges; warning indicators;
// beams, shields, mines and artillery; station, radar and dialog markers;
// blockers, walls and bearer control. Several names may share a builder.
namespace P = ProtectionBuffs;
namespace B = BlockerControlBuffs;
namespace S = StationMarkerBuffs;

// The builder is a template argument, so a wrong function name fails to compile, but a wrong buff
// name does not. Names are also used as plain strings elsewhere: the protection builders hold
// Buff_Undying_Internal, Buff_HideMesh_Internal, Buff_HidePlaque_Internal and Buff_Immovable, so
// renaming one of those rows means changing the string there too. Rows that share a builder get
// the same operations, as the six invulnerability names do. A row with markerBuffThunk names no
// builder; Buff_StunImmunity is a marker as well, but uses buildExpandOnly because it must extend
// when applied again.
BuffDefinitionRecord gLinks[] = {
    // Hit reactions.
    {"Buff_Standard_HitReaction", &buffThunk<&HitReactions::buildStandardOnHit>, nullptr},
    {"Buff_Standard_HitReaction_Thorn", &buffThunk<&HitReactions::buildStandardOnHit>, nullptr},
    {"Buff_Standard_HitReaction_Nibbot", &buffThunk<&HitReactions::buildStandardNibbot>, nullptr},
    {"Buff_Standard_HitReaction_SuperSoldier", &buffThunk<&HitReactions::buildStandardSoldier>, nullptr},
    {"Buff_Standard_HitReaction_Rat", &buffThunk<&HitReactions::buildStandardOnHit>, nullptr},
    {"Buff_Standard_HitReaction_Frog", &buffThunk<&HitReactions::buildStandardOnHit>, nullptr},
    {"Buff_Miniboss_HitReaction", &buffThunk<&HitReactions::buildHeavyOnHit>, nullptr},
    {"Buff_Miniboss_HitReaction_Thorn", &buffThunk<&HitReactions::buildHeavyOnHit>, nullptr},
    {"Buff_Miniboss_HitReaction_Nibbot", &buffThunk<&HitReactions::buildHeavyNibbot>, nullptr},
    {"Buff_Miniboss_HitReaction_SuperSoldier", &buffThunk<&HitReactions::buildHeavySoldier>, nullptr},
    {"Buff_Miniboss_HitReaction_Rat", &buffThunk<&HitReactions::buildHeavyOnHit>, nullptr},
    {"Buff_Miniboss_HitReaction_Frog", &buffThunk<&HitReactions::buildHeavyOnHit>, nullptr},
    {"Buff_Miniboss_HitReaction_Ruzz", &buffThunk<&HitReactions::buildHeavyOnHit>, nullptr},
    {"Buff_Boss_HitReaction_Mirefang", &buffThunk<&HitReactions::buildMirefang>, nullptr},
    {"Buff_Boss_HitReaction_Zorva", &buffThunk<&HitReactions::buildZorva>, nullptr},
    {"Buff_Boss_HitReaction_Tazlo", &buffThunk<&HitReactions::buildTazlo>, nullptr},
    {"Buff_Boss_HitReaction_Wendolvast", &buffThunk<&HitReactions::buildWendolvast>, nullptr},
    {"Buff_Boss_HitReaction_Morthane", &buffThunk<&HitReactions::buildMorthane>, nullptr},
    {"Buff_Boss_HitReaction_GrimVelkMech", &buffThunk<&HitReactions::buildGrimVelkMech>, nullptr},
    // Protection and visibility.
    {"Buff_LockMovement", &buffThunk<&P::buildLockMovement>, nullptr},
    {"Buff_MobilityForceLockout", &buffThunk<&P::buildExpandOnly>, nullptr},
    {"Buff_Undying_Internal", &buffThunk<&P::buildUndyingInternal>, nullptr},
    {"Buff_Undying", &buffThunk<&P::buildUndying>, nullptr},
    {"Buff_Invulnerability", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Invulnerability_Duration", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Invulnerability_Duration_ForDash", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Invulnerability_Duration_ForDeathIntercept", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Invulnerability_Duration_ForHookTool", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Invulnerability_ForCommon003", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Immovable", &buffThunk<&P::buildImmovable>, nullptr},
    {"Buff_StunImmunity", &buffThunk<&P::buildExpandOnly>, nullptr},
    {"Buff_IncreaseStance", &buffThunk<&P::buildIncreaseStance>, nullptr},
    {"Buff_HideMesh", &buffThunk<&P::buildHideMesh>, nullptr},
    {"Buff_HideMesh_Internal", &buffThunk<&P::buildHideMeshInternal>, nullptr},
    {"Buff_HidePlaque_Internal", &buffThunk<&P::buildHidePlaqueInternal>, nullptr},
    {"Buff_HidePlaque", &buffThunk<&P::buildHidePlaque>, nullptr},
    {"Buff_HidePlaque_Duration", &buffThunk<&P::buildHidePlaque>, nullptr},
    {"Buff_Intangibility", &buffThunk<&P::buildIntangibility>, nullptr},
    {"Buff_Intangibility_Duration", &buffThunk<&P::buildIntangibility>, nullptr},
    // Boss, camera and cinematic.
    {"Buff_Boss_PizzaPartyDropper", &buffThunk<&BossCameraBuffs::buildPizzaPartyDropper>, nullptr},
    {"Buff_Boss_Narrative_TeleportOut", &markerBuffThunk, nullptr},
    {"Buff_Boss", &buffThunk<&BossCameraBuffs::buildBoss>, nullptr},
    {"Buff_Miniboss", &markerBuffThunk, nullptr},
    {"Buff_Boss_NarrativeWait", &markerBuffThunk, nullptr},
    {"Buff_NoForceIdle", &markerBuffThunk, nullptr},
    {"Buff_Boss_Camera_Close", &markerBuffThunk, nullptr},
    {"Buff_Boss_Camera_Far", &buffThunk<&BossCameraBuffs::buildBossCameraFar>, nullptr},
    {"Buff_Boss_Camera_JunkyardEntry", &buffThunk<&BossCameraBuffs::buildBossCameraJunkyard>, nullptr},
    {"Buff_CouchCoopCameraControl_Zoom", &buffThunk<&BossCameraBuffs::buildCoopZoom>, nullptr},
    {"Buff_CouchCoopCameraControl", &buffThunk<&BossCameraBuffs::buildCouchCoopCameraControl>, nullptr},
    {"Buff_Boss_Camera_Mid", &buffThunk<&BossCameraBuffs::buildBossCameraMid>, nullptr},
    {"Buff_Boss_Camera_Ship", &buffThunk<&BossCameraBuffs::buildBossCameraShip>, nullptr},
    {"Buff_Cinematic_LockActor", &buffThunk<&BossCameraBuffs::buildCinematicLockActor>, nullptr},
    {"Buff_Magnitude", &markerBuffThunk, nullptr},
    {"Buff_OverrideCamera", &buffThunk<&BossCameraBuffs::buildOverrideCamera>, nullptr},
    {"Buff_TakeoverCamera", &buffThunk<&BossCameraBuffs::buildTakeoverCamera>, nullptr},
    {"Buff_EveryoneLookAtMe", &buffThunk<&BossCameraBuffs::buildEveryoneLookAtMe>, nullptr},
    // Spawn, portal and markers.
    {"Buff_EnemyActor", &markerBuffThunk, nullptr},
    {"Buff_VonnelPortal_Out_FX", &buffThunk<&MarkerBuffs::buildPortalOutFx>, nullptr},
    {"Buff_VonnelPortal_Out_To_Miniboss_FX", &buffThunk<&MarkerBuffs::buildPortalOutToMinibossFx>, nullptr},
    {"Buff_VonnelPortal_Out_To_Boss_FX", &buffThunk<&MarkerBuffs::buildPortalOutToBossFx>, nullptr},
    {"Buff_RoguePortal_TookShimmeringPortal", &buffThunk<&MarkerBuffs::buildPortalTaken>, nullptr},
    {"Buff_RoguePortal_TookGauntletPortal", &buffThunk<&MarkerBuffs::buildPortalTaken>, nullptr},
    {"Buff_RoguePortal_ExitingBreakRoom", &buffThunk<&MarkerBuffs::buildExitingBreakRoom>, nullptr},
    {"Buff_Meta_DebugMarker", &buffThunk<&MarkerBuffs::buildDebugMarker>, nullptr},
    {"Buff_JustSpawnWarped", &markerBuffThunk, nullptr},
    {"Buff_SpawnSafetyWindow", &markerBuffThunk, nullptr},
    {"Buff_Portal_ActorTeleported", &buffThunk<&MarkerBuffs::buildActorTeleported>, nullptr},
    {"Buff_TeamAffiliationEffect", &buffThunk<&MarkerBuffs::buildTeamRing>, nullptr},
    {"Buff_Engaged", &markerBuffThunk, nullptr},
    {"Buff_Increase_AttackSpeed", &markerBuffThunk, nullptr},
    {"Buff_Stagger_Power", &markerBuffThunk, nullptr},
    {"Buff_MortarMarker", &buffThunk<&MarkerBuffs::buildMortarMarker>, nullptr},
    {"Buff_HitConfirm", &markerBuffThunk, nullptr},
    {"Buff_Enhancement_NotImplemented", &markerBuffThunk, nullptr},
    {"Buff_DashMarker", &buffThunk<&MarkerBuffs::buildDashMarker>, nullptr},
    {"Buff_DashMarker_AttackSwap", &buffThunk<&MarkerBuffs::buildDashAttackSwap>, nullptr},
    {"Buff_Knockback_Marker", &markerBuffThunk, nullptr},
    {"Buff_BlockerEjection_Marker", &markerBuffThunk, nullptr},
    {"Mirefang_Ambush_Hitbox_Active", &markerBuffThunk, nullptr},
    {"Buff_Spawn_Thorn_Warning", &buffThunk<&MarkerBuffs::buildThornWarning>, nullptr},
    {"Buff_Spawn_Quellsyn_Warning", &buffThunk<&MarkerBuffs::buildQuellsynWarning>, nullptr},
    {"Buff_Spawn_GrimVelk_Warning", &buffThunk<&MarkerBuffs::buildGrimVelkWarning>, nullptr},
    {"Buff_IJustSpawnedNoNarrative", &markerBuffThunk, nullptr},
    {"Buff_Narrative_IJustBrokeACrate", &buffThunk<&MarkerBuffs::buildBrokeACrate>, nullptr},
    {"Buff_Quellsyn_SelfDestructWarning", &buffThunk<&MarkerBuffs::buildSelfDestructWarning>, nullptr},
    {"Buff_Thornkeep_ExplosiveMarker", &buffThunk<&MarkerBuffs::buildExplosiveMarker>, nullptr},
    // Guidance.
    {"Buff_PointToBestower", &buffThunk<&GuidanceBuffs::buildPointToBestower>, nullptr},
    {"Buff_PointToBestower_ExtraTutorial", &buffThunk<&GuidanceBuffs::buildPointToBestowerExtraTutorial>, nullptr},
    {"Buff_Rogue_GuideToBestower", &buffThunk<&GuidanceBuffs::buildGuideToBestower>, nullptr},
    {"Buff_Radar_Shop", &buffThunk<&GuidanceBuffs::buildRadarShop>, nullptr},
    // Movement, health and charges.
    {"Buff_PainIsJustWeaknessLeavingTheBody_AndHealthToo", &buffThunk<&MovementHealthChargeBuffs::buildHealthCost>, nullptr},
    {"Buff_SelfSlow", &buffThunk<&MovementHealthChargeBuffs::buildSelfSlow>, nullptr},
    {"Buff_SelfSpeed", &buffThunk<&MovementHealthChargeBuffs::buildSelfSpeed>, nullptr},
    {"Buff_PlayingExclusiveAbility", &markerBuffThunk, nullptr},
    {"Buff_AssertOnTimeout", &buffThunk<&MovementHealthChargeBuffs::buildAssertOnTimeout>, nullptr},
    {"Buff_Shimmering_Enemy_Pacing", &buffThunk<&MovementHealthChargeBuffs::buildPacing>, nullptr},
    {"Buff_RefundSpecialIfCanceledEarly", &buffThunk<&MovementHealthChargeBuffs::buildRefundSpecial>, nullptr},
    // Warning indicators.
    {"Buff_AbilityWarningIndicator", &buffThunk<&AbilityWarningIndicatorBuffs::buildCircle>, nullptr},
    {"Buff_AbilityWarningIndicator_Line", &buffThunk<&AbilityWarningIndicatorBuffs::buildLine>, nullptr},
    {"Buff_AbilityWarningIndicator_Cone", &buffThunk<&AbilityWarningIndicatorBuffs::buildCone>, nullptr},
    {"Buff_AbilityWarningIndicator_Cone_Allies", &buffThunk<&AbilityWarningIndicatorBuffs::buildConeAllies>, nullptr},
    {"Buff_AbilityWarningIndicator_Cone60", &buffThunk<&AbilityWarningIndicatorBuffs::buildCone60>, nullptr},
    {"Buff_AbilityWarningIndicator_Cone90", &buffThunk<&AbilityWarningIndicatorBuffs::buildCone90>, nullptr},
    {"Buff_AbilityWarningIndicator_Cone120", &buffThunk<&AbilityWarningIndicatorBuffs::buildCone120>, nullptr},
    {"Buff_AbilityWarningIndicator_Cone150", &buffThunk<&AbilityWarningIndicatorBuffs::buildCone150>, nullptr},
    {"Buff_AbilityWarningIndicator_Cone180", &buffThunk<&AbilityWarningIndicatorBuffs::buildCone180>, nullptr},
    // Beams, shields, mines and artillery.
    {"Buff_BeamStandard_OriginFX_Warning", &buffThunk<&BeamShieldBuffs::buildOriginWarning>, nullptr},
    {"Buff_BeamStandard_OriginFX", &buffThunk<&BeamShieldBuffs::buildOriginLive>, nullptr},
    {"Buff_BeamStandard", &buffThunk<&BeamShieldBuffs::buildBeam>, nullptr},
    {"Buff_Quellsyn_ShieldForward", &buffThunk<&BeamShieldBuffs::buildShieldForward>, nullptr},
    {"Buff_Quellsyn_Mine", &buffThunk<&BeamShieldBuffs::buildMineGlow>, nullptr},
    {"Buff_Quellsyn_Artillery", &buffThunk<&BeamShieldBuffs::buildArtilleryGlow>, nullptr},
    // Station, radar and dialog markers.
    {"Buff_DragonStation_CallAttention", &buffThunk<&S::buildDragonCallAttention>, nullptr},
    {"Buff_DreamerStation_CallAttention", &buffThunk<&S::buildDreamerCallAttention>, nullptr},
    {"Buff_ArtifactStation_CallAttention", &buffThunk<&S::buildArtifactCallAttention>, nullptr},
    {"Buff_ExtraTutorial_SecondDragon", &buffThunk<&S::buildSecondDragonStep>, nullptr},
    {"Buff_Attempt_DreamerGift", &buffThunk<&S::buildDreamerGift>, nullptr},
    {"Buff_ExtraTutorial_Dreamer", &buffThunk<&S::buildDreamerStep>, nullptr},
    {"Buff_ExtraTutorial_Artifact", &buffThunk<&S::buildArtifactStep>, nullptr},
    {"Buff_Radar_DreamerStation", &buffThunk<&S::buildRadarDreamer>, nullptr},
    {"Buff_Radar_DragonStation", &buffThunk<&S::buildRadarDragon>, nullptr},
    {"Buff_Radar_ArtifactStation_NewArtifact", &buffThunk<&S::buildRadarNewArtifact>, nullptr},
    {"Buff_Radar_ArtifactStation", &buffThunk<&S::buildRadarArtifact>, nullptr},
    {"Buff_Radar_SwapCharStation", &buffThunk<&S::buildRadarSwapChar>, nullptr},
    {"Buff_Radar_ShimmeringPortal", &buffThunk<&S::buildRadarShimmering>, nullptr},
    {"Buff_Radar_GauntletPortal", &buffThunk<&S::buildRadarGauntlet>, nullptr},
    {"Buff_HasDialog", &buffThunk<&S::buildHasDialog>, nullptr},
    // Blockers, walls and bearer control.
    {"Buff_Hero_Teleport_Effect", &buffThunk<&B::buildHeroTeleportEffect>, nullptr},
    {"Buff_ForceSevereWeather", &buffThunk<&B::buildForceSevereWeather>, nullptr},
    {"Buff_DestroyBearerOnEnd", &buffThunk<&B::buildDestroyBearerOnEnd>, nullptr},
    {"Buff_KillBearerOnApply", &buffThunk<&B::buildKillBearerOnApply>, nullptr},
    {"Buff_KillBearerOnEnd", &buffThunk<&B::buildKillBearerOnEnd>, nullptr},
    {"Buff_AddBlockingZone", &buffThunk<&B::buildBlockingZone>, nullptr},
    {"Buff_SmokeBombTeleport", &buffThunk<&B::buildSmokeBombTeleport>, nullptr},
    {"Buff_Nibbot_ShieldGenerator_BlockingWall", &buffThunk<&B::buildShieldWall>, nullptr},
    {"Buff_Nibbot_ShieldGenerator_Indestructible", &buffThunk<&B::buildGeneratorIndestructible>, nullptr},
    {"Buff_Nibbot_ShieldGenerator_Destructible", &buffThunk<&B::buildGeneratorDestructible>, nullptr},
    {"Buff_LairNPC", &markerBuffThunk, nullptr},
    {"Buff_SelfProjectileMarker", &markerBuffThunk, nullptr},
    {"Buff_AstralOstravel_HideMesh", &buffThunk<&B::buildAstralHideMesh>, nullptr},
    {"Buff_AstralOstravel_Idle", &buffThunk<&B::buildAstralIdle>, nullptr},
    {"Buff_AstralOstravel_MeshCheck", &buffThunk<&B::buildAstralMeshCheck>, nullptr},
    {"Arena_Blocker_Buff", &buffThunk<&B::buildArenaBlocker>, nullptr},
    {"Arena_Blocker_Buff_Rect", &buffThunk<&B::buildArenaBlockerRect>, nullptr},
    {"Buff_ZorvaArenaBlocker_Medium", &buffThunk<&B::buildArenaMedium>, nullptr},
    {"Buff_ZorvaArenaBlocker_Small", &buffThunk<&B::buildArenaSmall>, nullptr},
    {"Buff_CityArenaBlocker_Medium", &buffThunk<&B::buildArenaMedium>, nullptr},
    {"Buff_CityArenaBlocker_Small", &buffThunk<&B::buildArenaSmall>, nullptr},
    {"Buff_SewersArenaBlocker_Large", &buffThunk<&B::buildSewersLarge>, nullptr},
    {"Buff_SewersArenaBlocker_Medium", &buffThunk<&B::buildSewersMedium>, nullptr},
    {"Buff_SewersArenaBlocker_Small", &buffThunk<&B::buildSewersSmall>, nullptr},
    {"Arena_Blocker_Buff_Circle", &buffThunk<&B::buildArenaBlockerCircle>, nullptr},
};

// Exists for its constructor alone: it has no data, and creating one object is what registers the
// table. C++ allows no free-standing calls at namespace scope, so the two steps are wrapped in a
// type whose object is initialized with the unit's other globals. One object is enough; a second
// would pass the same rows to the linking again.
struct UnitLinker {
    // Runs before main in an ordinary program, or while the library loads if the unit is part of a
    // shared one. Code called from here can therefore not count on anything that main sets up, nor
    // on globals of other units unless something initializes them explicitly. An exception that
    // escapes at this point cannot be caught by main and ends the program.
    UnitLinker()
    {
        // Must come before the linking. The language does not fix the order in which globals of
        // different units are initialized, so this constructor may run before the unit that holds
        // the game statics has had its turn. The explicit call makes the order certain for the
        // line that follows, whichever unit starts first.
        GameStatics::initialize();
        // Passes the array itself and no separate count, so a row added to the table is registered
        // without a change here. The table is not const, and this call gets it in that form, while
        // readers outside get a const view from links(). A row has to be in the table by now,
        // since this is the one place in the unit that hands the rows over.
        linkDefinitions(gLinks);
    }
};

// Has to stay below gLinks. Within one unit, globals that need run-time initialization are set up
// from top to bottom, so the rows are complete when this constructor reads them; placed above the
// table, it could see rows that are not filled in yet. Nothing refers to the object by name, and
// its whole effect is the side effect of being constructed.
UnitLinker gLinker;

} // namespace

// Gives a read-only view of the table, with the length taken from the array, so it stays right as
// rows come and go. Nothing is copied: the span points at the static rows, which live as long as
// the program, and callers need not free or keep anything. A call made during another unit's
// static initialization may come before gLinker has run, and then sees rows that are not linked
// yet. If the unit sits in a static library, a reference to this function also makes the linker
// include it, and with it the registration.
std::span<const BuffDefinitionRecord> links() { return gLinks; }

} // namespace Kiv::Solvane::SharedBuffs
