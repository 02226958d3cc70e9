/*
 * Settles a room's challenge when the transition into the room starts, and serves the name and
 * hash lookups over the challenge and shimmering tables. One custom-event node holds an ordered
 * list: lower the portals-ready variable, try one branch per special challenge, then fall back to
 * normal. A branch that matches ends the list, so the order of the steps carries the logic. State
 * passes through level variables: the pending challenge is compared when the event arrives, and
 * the log callbacks read the results back after they are written.
 */
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/ShimmeringPortals.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

namespace Kiv::Solvane::RoguePortals {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;

// The position of a row is its shimmering type, so type 1 is Mice and type 8 is Greater Power;
// moving a row changes what a stored type number means. The row count must stay in step with
// kShimmeringTypes: too many rows do not compile, but too few do, and leave null names at the end.
// The columns cannot be derived from one another, as the Power rows show: the flag ends in Power2
// where the buff ends in PowerGreater.
const std::array<ShimmeringRow, kShimmeringTypes> kShimmering{{
    {"Portal of Storms", "kRogueVar_HasActivated_Shimmering_Storms", "Buff_PortalType_Storms",
     "*ModifierInfo_Portal_Storms*", "ROGUE_PORTAL_SHIMMERING_STORMS_NAME", "stat_shimmering_storms"},
    {"Portal of Mice", "kRogueVar_HasActivated_Shimmering_Mice", "Buff_PortalType_Mice", "*ModifierInfo_Portal_Mice*",
     "ROGUE_PORTAL_SHIMMERING_MICE_NAME", "stat_shimmering_mice"},
    {"Portal of the Thorn", "kRogueVar_HasActivated_Shimmering_Thorn", "Buff_PortalType_Thorn",
     "*ModifierInfo_Portal_Thorn*", "ROGUE_PORTAL_SHIMMERING_THORN_NAME", "stat_shimmering_thorn"},
    {"Portal of Pacing", "kRogueVar_HasActivated_Shimmering_Pacing", "Buff_PortalType_Pacing",
     "*ModifierInfo_Portal_Pacing*", "ROGUE_PORTAL_SHIMMERING_PACING_NAME", "stat_shimmering_pacing"},
    {"Portal of Projection", "kRogueVar_HasActivated_Shimmering_Projection", "Buff_PortalType_Projection",
     "*ModifierInfo_Portal_Projection*", "ROGUE_PORTAL_SHIMMERING_PROJECTION_NAME", "stat_shimmering_projection"},
    {"Portal of Plundered Pizza", "kRogueVar_HasActivated_Shimmering_PlunderedPizza", "Buff_PortalType_PlunderedPizza",
     "*ModifierInfo_Portal_PlunderedPizza*", "ROGUE_PORTAL_SHIMMERING_PLUNDEREDPIZZA_NAME",
     "stat_shimmering_plunderedpizza"},
    {"Portal of Paupers", "kRogueVar_HasActivated_Shimmering_Paupers", "Buff_PortalType_Paupers",
     "*ModifierInfo_Portal_Paupers*", "ROGUE_PORTAL_SHIMMERING_PAUPERS_NAME", "stat_shimmering_paupers"},
    {"Portal of Power", "kRogueVar_HasActivated_Shimmering_Power1", "Buff_PortalType_Power",
     "*ModifierInfo_Portal_Power1*", "ROGUE_PORTAL_SHIMMERING_POWER1_NAME", "stat_shimmering_power"},
    {"Portal of Greater Power", "kRogueVar_HasActivated_Shimmering_Power2", "Buff_PortalType_PowerGreater",
     "*ModifierInfo_Portal_Power2*", "ROGUE_PORTAL_SHIMMERING_POWER2_NAME", "stat_shimmering_power_greater"},
    {"Portal of Immense Power", "kRogueVar_HasActivated_Shimmering_Power3", "Buff_PortalType_PowerImmense",
     "*ModifierInfo_Portal_Power3*", "ROGUE_PORTAL_SHIMMERING_POWER3_NAME", "stat_shimmering_power_immense"},
    {"Portal of Ultimate Power", "kRogueVar_HasActivated_Shimmering_Power4", "Buff_PortalType_PowerUltimate",
     "*ModifierInfo_Portal_Power4*", "ROGUE_PORTAL_SHIMMERING_POWER4_NAME", "stat_shimmering_power_ultimate"},
    {"Portal of Protection", "kRogueVar_HasActivated_Shimmering_Protection", "Buff_PortalType_Protection",
     "*ModifierInfo_Portal_Protection*", "ROGUE_PORTAL_SHIMMERING_PROTECTION_NAME", "stat_shimmering_protection"},
    {"Portal of Scarcity", "kRogueVar_HasActivated_Shimmering_Scarcity", "Buff_PortalType_Scarcity",
     "*ModifierInfo_Portal_Scarcity*", "ROGUE_PORTAL_SHIMMERING_SCARCITY_NAME", "stat_shimmering_scarcity"},
    {"Portal of Capped Coffers", "kRogueVar_HasActivated_Shimmering_Coffers", "Buff_PortalType_Coffers",
     "*ModifierInfo_Portal_Coffers*", "ROGUE_PORTAL_SHIMMERING_COFFERS_NAME", "stat_shimmering_coffers"},
    {"Portal of Perforated Pockets", "kRogueVar_HasActivated_Shimmering_Pockets", "Buff_PortalType_Pockets",
     "*ModifierInfo_Portal_Pockets*", "ROGUE_PORTAL_SHIMMERING_POCKETS_NAME", "stat_shimmering_pockets"},
    {"Portal of Unavailable Utility", "kRogueVar_HasActivated_Shimmering_Utility", "Buff_PortalType_Utility",
     "*ModifierInfo_Portal_Utility*", "ROGUE_PORTAL_SHIMMERING_UTILITY_NAME", "stat_shimmering_utility"},
    {"Portal of Sparse Specials", "kRogueVar_HasActivated_Shimmering_Specials", "Buff_PortalType_Specials",
     "*ModifierInfo_Portal_Specials*", "ROGUE_PORTAL_SHIMMERING_SPECIALS_NAME", "stat_shimmering_specials"},
    {"Portal of Decreased Dashes", "kRogueVar_HasActivated_Shimmering_Dashes", "Buff_PortalType_Dashes",
     "*ModifierInfo_Portal_Dashes*", "ROGUE_PORTAL_SHIMMERING_DASHES_NAME", "stat_shimmering_dashes"},
    {"Portal of Stolen Slices", "kRogueVar_HasActivated_Shimmering_StolenSlices", "Buff_PortalType_StolenSlices",
     "*ModifierInfo_Portal_StolenSlices*", "ROGUE_PORTAL_SHIMMERING_STOLENSLICES_NAME", "stat_shimmering_stolen"},
}};

namespace {

// Indexed by the RoomChallenge values, so the order must match that enum, and the bound in
// challengeLogName must match the length.
constexpr const char* kChallengeNames[] = {"Challenge: Normal", "Challenge: Hard", "Challenge: Very Hard",
                                           "Challenge: Shimmering"};

constexpr uint32_t kLB_IncPlayerStat = 0x914ad437;
constexpr int32_t kRunStatSet = 0;

G::LevelLogicBlock* create(uint32_t hash, const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hash, name, params);
}

G::LevelLogicBlock* selectHeroes() { return selectFiltered(&ActorQueryPresets::allHeroes); }

// Acts on whatever is selected when the block runs, so the heroes must be selected earlier in the
// same list. The second source is the constant 1, the amount added for each of them.
G::LevelLogicBlock* countForEachSelected(uint32_t statistic)
{
    IdSourceEntry entry;
    entry.make(statistic, kRunStatSet, G::makeIntValue(0)).setSecondSource(G::makeIntValue(1));
    return create(kLB_IncPlayerStat, "LB_IncPlayerStat", &entry);
}

// Runs as a callback block, so the modifier is activated for the room that is current when the
// event arrives, not when the logic is built.
uint32_t applyShimmeringType(G::LevelLogicRunContext&)
{
    ShimmeringPortals::activateCurrentRoomModifier();
    return 1;
}

// Reads the level variable when the block runs, so it must come after the step that sets it;
// placed earlier it would log the previous room's challenge. A value of 2 logs "Challenge: Very
// Hard".
uint32_t logChallenge(G::LevelLogicRunContext&)
{
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, kLogUnit, __LINE__, "The room challenge has been set to %s\n",
                          challengeLogName(LevelVariables::getInt(kRogueVar_CurrentRoomChallenge, 0)));
    return 1;
}

// Depends on applyShimmeringType having run earlier in the list. A type outside the table logs an
// empty name.
uint32_t logShimmering(G::LevelLogicRunContext&)
{
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, kLogUnit, __LINE__, "The room shimmering status has been set to %s\n",
                          shimmeringLogName(LevelVariables::getInt(kRogueVar_CurrentRoomShimmering, 0)));
    return 1;
}

// One branch: the pending challenge equal to `challenge` makes the room that
// challenge, counts `statistic` once per hero, announces `event`, logs and
// ends the list.
G::LevelLogicBlock* challengeBranch(int32_t challenge, uint32_t statistic, uint32_t event)
{
    // Made before the list, so that nothing else is built when there is no condition to guard it.
    G::CompareCondition* pending = compareLevelInt(kRogueVar_PortalChallengeActivated, kCompareEqual, challenge);
    if (!pending)
        return nullptr;
    G::BuildingBlockList then;
    // The shimmering type is settled first, before the event reaches any listener and before
    // logShimmering reads the type.
    if (challenge == kChallengeShimmering)
        then.append(callback(&applyShimmeringType));
    // Starts from an empty selection so that only heroes are counted. The same selection then
    // serves buffEvent, which is why it is cleared only after that step.
    then.append(clearSelection());
    then.append(selectHeroes());
    then.append(countForEachSelected(statistic));
    // Two audiences need two steps: this one reaches the level logics, the next one the buffs of
    // the selected heroes.
    then.append(raise(event, true));
    then.append(buffEvent(event));
    then.append(clearSelection());
    then.append(setLevelInt(kRogueVar_CurrentRoomChallenge, challenge));
    then.append(setLevelInt(kRogueVar_PortalChallengeActivated, challenge));
    then.append(callback(&logChallenge));
    if (challenge == kChallengeShimmering)
        then.append(callback(&logShimmering));
    // Without this the list would run on to its closing steps, which set both challenge variables
    // to 0 and would undo the branch.
    then.append(breakFromList());
    return ifThen(pending, static_cast<G::BuildingBlockList&&>(then));
}

// With 2 pending, the shimmering test fails, the very hard branch matches, sets the room's
// challenge to 2 and ends the list. With 0 pending, or a number no branch knows, every branch is
// passed over and the last two steps make the room normal.
void buildRoguePortals(G::CLevelLogic* logic)
{
    auto* entered = G::createCallback<G::LevelLogicCallback_Custom>(logic, RoomEvents::RogueEvent_OnRoomTransitionInStart);
    // Comes before the branches because a matching branch ends the list; placed after them it
    // would be skipped for every special challenge.
    append(entered, setLevelInt(kRogueVar_PortalsReady, 0));
    append(entered, challengeBranch(kChallengeShimmering, kStatShimmeringEntered, Rogue_Room_ShimmeringChallengeStarted));
    // Very hard and hard share a statistic and an event, so a listener cannot tell them apart by
    // the event alone; the level variables hold the difference.
    append(entered, challengeBranch(kChallengeVeryHard, kStatHardPortalEntered, Rogue_Room_HardChallengeStarted));
    append(entered, challengeBranch(kChallengeHard, kStatHardPortalEntered, Rogue_Room_HardChallengeStarted));
    append(entered, setLevelInt(kRogueVar_CurrentRoomChallenge, 0));
    append(entered, setLevelInt(kRogueVar_PortalChallengeActivated, 0));
}

std::array<G::DefinitionListNode, 1> gLogicLinks{{
    {"RoguePortals", &levelLogicThunk<&buildRoguePortals>, nullptr},
}};

struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLogicLinks)); }
};
// Defined after gLogicLinks because objects in one source file are initialised in order of
// definition, and the constructor passes that array on.
const Linker gLinker;

} // namespace

// The fallback is an empty string and not null, so the result can go straight into a %s.
const char* challengeLogName(int32_t challenge)
{
    return challenge >= 0 && challenge < 4 ? kChallengeNames[challenge] : "";
}

// The bounds check that the three lookups below share. The sign is tested before the cast, since
// -1 as a size_t would be a huge index. The row lives in static storage, so callers may keep the
// pointer.
const ShimmeringRow* shimmeringRow(int32_t type)
{
    return type >= 0 && type < kShimmeringTypes ? &kShimmering[static_cast<size_t>(type)] : nullptr;
}

const char* shimmeringLogName(int32_t type)
{
    const ShimmeringRow* row = shimmeringRow(type);
    return row ? row->mpLogName : "";
}

// Hashes the symbol's text, so type 8 gives the hash of "Buff_PortalType_PowerGreater". Renaming a
// symbol in the table changes the id.
uint32_t portalTypeBuff(int32_t type)
{
    const ShimmeringRow* row = shimmeringRow(type);
    return row ? Kiv::Base::hashFnv1a(row->mpPortalTypeBuff) : 0;
}

// The asterisks in the table are part of the hashed text; dropping them would give a different id.
uint32_t modifierInfo(int32_t type)
{
    const ShimmeringRow* row = shimmeringRow(type);
    return row ? Kiv::Base::hashFnv1a(row->mpModifierInfo) : 0;
}

} // namespace Kiv::Solvane::RoguePortals
