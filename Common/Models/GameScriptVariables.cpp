/*
 * Holds the table of the game's script variables, each a name with its value type, and feeds it to
 * the ScriptVariables registry. Both functions work from the same constant table, so a row added
 * to it shows up in the list handed to callers and in the registration without further changes.
 * The table itself is never altered; the state that changes is the registry, which
 * registerScriptVariables fills row by row and then, in a debug build, checks for repeated names.
 * The names are plain string literals, so a script that uses a variable has to spell it exactly as
 * its row does, prefix included.
 */
#include "Common/Models/GameScriptVariables.h"

#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <cassert>

namespace Kiv::Solvane {

namespace SV = Kiv::Gameplay::ScriptVariables;

namespace {

// Registration order matters to nobody but is kept as the game lists them.
constexpr GameScriptVariable kVariables[] = {
    {"RogueVar_CurrentChapter", SV::kTypeInt},
    {"kRogueVar_RoomType", SV::kTypeInt},
    {"kRogueVar_RoomState", SV::kTypeInt},
    {"kRogueVar_RoomId", SV::kTypeInt},
    {"kRogueVar_CurrentRoomWeather", SV::kTypeInt},
    {"kRogueVar_LastRoomWeather", SV::kTypeInt},
    {"kRogueVar_LastRoomLightning", SV::kTypeInt},
    {"kRogueVar_CurrentRoomLightning", SV::kTypeInt},
    {"kRogueVar_CurrentRoomChallenge", SV::kTypeInt},
    {"kRogueVar_CurrentRoomShimmering", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Storms", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Mice", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Mice_Fake", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Thorn", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Pacing", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Projection", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_PlunderedPizza", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Paupers", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Protection", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Scarcity", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Coffers", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Pockets", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Utility", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Specials", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Dashes", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_StolenSlices", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Power1", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Power2", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Power3", SV::kTypeInt},
    {"kRogueVar_HasActivated_Shimmering_Power4", SV::kTypeInt},
    {"kRogueVar_HasDeclined_Shimmering_Portal", SV::kTypeInt},
    {"kRogueVar_PortalChallengeActivated", SV::kTypeInt},
    {"kRogueVar_ShouldSeeAnnouncement_Sewers", SV::kTypeInt},
    {"kRogueVar_ShouldSeeAnnouncement_Docks", SV::kTypeInt},
    {"kRogueVar_ShouldSeeAnnouncement_Streets", SV::kTypeInt},
    {"kRogueVar_ShouldSeeAnnouncement_Junkyard", SV::kTypeInt},
    {"kRogueVar_ShouldSeeAnnouncement_Rooftops", SV::kTypeInt},
    {"kRogueVar_ShouldSkipJoinNarrative", SV::kTypeInt},
    {"kRogueVar_BossRoom_CanOpenExitPortal", SV::kTypeInt},
    {"kRogueVar_CurrentRoom", SV::kTypeInt},
    {"kRogueVar_CurrentRoomSequenceIndex", SV::kTypeInt},
    {"kScriptVar_Transitions_CurrentRoom_Bounds", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_ForceTransition", SV::kTypeInt},
    {"kScriptVar_Transitions_CurrentRoom_Entry", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry1", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry2", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry3", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry4", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart1", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart2", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart3", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart4", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd1", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd2", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd3", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd4", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd3", SV::kTypeHashedString},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4", SV::kTypeHashedString},
    {"kScriptVar_Transitions_PortalModifierType", SV::kTypeHashedString},
    {"kScriptVar_Transitions_IsHardPortal", SV::kTypeInt},
    {"kScriptVar_Transitions_PortalType", SV::kTypeInt},
    {"kScriptVar_Transitions_AnimType", SV::kTypeInt},
    {"kScriptVar_Transitions_MoveToNextRoom", SV::kTypeInt},
    {"kScriptVar_Transitions_ExitLogicActive", SV::kTypeInt},
    {"kScriptVar_Transitions_MoveToNextRoomTriggerActivated", SV::kTypeInt},
    {"kScriptVar_Transitions_PlayersNearExit", SV::kTypeInt},
    {"kScriptVar_Transitions_ExitTimerCount", SV::kTypeInt},
    {"kScriptVar_Transitions_PlayersNearThisExit", SV::kTypeInt},
    {"kScriptVar_Transitions_LeavingBreakRoom", SV::kTypeInt},
    {"kScriptVar_Transitions_LatestProximitiedPortalType", SV::kTypeInt},
    {"kScriptVar_Arena_Transition_ForceNextStageTimer", SV::kTypeInt},
    {"kScriptVar_Arena_Transition_PortalForExit", SV::kTypeHashedString},
    {"kScriptVar_FlexHex_VotingTimerCount", SV::kTypeInt},
    {"kArenaVar_EnemyMod_Damage", SV::kTypeFloat},
    {"kArenaVar_EnemyMod_Health", SV::kTypeFloat},
    {"kArenaVar_EnemyMod_Movespeed", SV::kTypeFloat},
    {"kRogueVar_MusicState", SV::kTypeInt},
    {"kScriptVar_StoryMode_IsActive", SV::kTypeInt},
    {"kScriptVar_MirefangAmbushIsEastWest", SV::kTypeInt},
    {"MirefangDiveIntoWater_In", SV::kTypeHashedString},
    {"MirefangDiveIntoWater_Out", SV::kTypeHashedString},
    {"MirefangDiveOutOfWater_In", SV::kTypeHashedString},
    {"MirefangDiveOutOfWater_Out", SV::kTypeHashedString},
    {"kScriptVar_MirefangWaveIsEastWest", SV::kTypeInt},
    {"MirefangWave1Start", SV::kTypeHashedString},
    {"MirefangWave2Start", SV::kTypeHashedString},
    {"MirefangWave3Start", SV::kTypeHashedString},
    {"MirefangWave1End", SV::kTypeHashedString},
    {"MirefangWave2End", SV::kTypeHashedString},
    {"MirefangWave3End", SV::kTypeHashedString},
    {"kScriptVar_SecondaryResource", SV::kTypeFloat},
    {"kScriptVar_SecondaryResource_TimeModified", SV::kTypeFloat},
    {"kScriptVar_HardModeTriggerEnd", SV::kTypeFloat},
    {"shieldDamagedTime", SV::kTypeFloat},
    {"kScriptVar_Arena_ChallengeBuilderSymbol", SV::kTypeHashedString},
    {"kScriptVar_Arena_CurrentRoomCount", SV::kTypeInt},
    {"kScriptVar_Arena_TotalRoomCount", SV::kTypeInt},
    {"kScriptVar_Arena_NextRoomType", SV::kTypeHashedString},
    {"kScriptVar_Arena_EncounterCount", SV::kTypeInt},
    {"kScriptVar_Arena_RoomCount", SV::kTypeInt},
    {"kScriptVar_Arena_SelectedRoomName", SV::kTypeHashedString},
    {"kScriptVar_Arena_EnemySetsSpawned", SV::kTypeInt},
    {"kScriptVar_Arena_EnemySetsTotal", SV::kTypeInt},
    {"kScriptVar_Arena_EnemySpawnLocation", SV::kTypeVec3},
    {"kScriptVar_Arena_AllySpawnLocation", SV::kTypeVec3},
    {"kScriptVar_Arena_StageIndex", SV::kTypeHashedString},
};

} // namespace

// Hands out the table in place, without a copy. It ends with no terminating row, so the count is
// the only bound a caller has for walking it; one that passes null for `outCount` gets the pointer
// alone and must not step past the first row without knowing the length from elsewhere.
const GameScriptVariable* gameScriptVariables(uint32_t* outCount)
{
    // The count is the size of the whole array over the size of one row, so it follows the table
    // as rows come and go. With 16-byte rows, ten rows would take 160 bytes and give 160 / 16 =
    // 10. This works because kVariables is a real array here; on a pointer the same division would
    // give a wrong number.
    if (outCount)
        *outCount = static_cast<uint32_t>(sizeof(kVariables) / sizeof(kVariables[0]));
    // The array has static storage, so the pointer stays valid for the whole program and the
    // caller has nothing to free. The rows are const and can't be changed through it.
    return kVariables;
}

// Nothing here remembers an earlier call: each call passes the whole table to the registry again.
// That is why it belongs in the module's start, where it runs once, and not in code that runs for
// every level or session.
void registerScriptVariables()
{
    // The replication direction is the same for every row, as a row holds just a name and a type;
    // a variable that should replicate otherwise would need a further field in GameScriptVariable.
    // "kArenaVar_EnemyMod_Damage", for example, goes in as a float and
    // "kScriptVar_Arena_EnemySpawnLocation" as a Vec3, both from the server.
    for (const GameScriptVariable& variable : kVariables)
        SV::registerVariable(variable.mpName, variable.mType, SV::kReplicateFromServer);
    // Checked after the loop so that every row is already in. The question goes to the registry
    // and not to the table. The string literal is a non-null pointer and so counts as true; it is
    // there to put its text into the failure message. With NDEBUG defined the whole expression
    // isn't evaluated, so nothing may depend on registryIsUnique being called.
    assert(SV::registryIsUnique() && "a game script variable is registered twice");
}

} // namespace Kiv::Solvane
