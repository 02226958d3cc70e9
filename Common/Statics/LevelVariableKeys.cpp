/*
 * Declares the game's replicated script variables in two tables and enters them in the engine's
 * registry. kVariables is registered by name, and the key the registry returns is compared with
 * the key the game was compiled with; kEncounterVariables is registered straight under its stored
 * keys. registerScriptVariables() works through the tables in that order and passes over keys that
 * are registered already. The Data constructor in GameStatics.cpp calls it as its last step. The
 * two accessors only expose the constant tables, so they give the same answer before and after
 * registration.
 */
#include "Common/Statics/LevelVariableKeys.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

namespace Kiv::Solvane {

namespace SV = Kiv::Gameplay::ScriptVariables;

namespace {

// A row holds the name handed to the registry, the value type, and the key the game code uses to
// reach the variable. Name and key belong together: changing one alone makes the comparison in
// registerScriptVariables() log an error. Take the type from the row and not from the name, since
// kScriptVar_Arena_StageIndex is a hashed string and not an integer. A new row needs no other edit
// in this table's loop or count, as both follow the array's size. The HasConsumed flags in
// GameStatics.h have no row here, in keeping with their being unregistered.
constexpr GameScriptVariable kVariables[] = {
    {"RogueVar_CurrentChapter", SV::kTypeInt, RogueVar_CurrentChapter},
    {"kRogueVar_RoomType", SV::kTypeInt, kRogueVar_RoomType},
    {"kRogueVar_RoomState", SV::kTypeInt, kRogueVar_RoomState},
    {"kRogueVar_RoomId", SV::kTypeInt, kRogueVar_RoomId},
    {"kRogueVar_CurrentRoomWeather", SV::kTypeInt, kRogueVar_CurrentRoomWeather},
    {"kRogueVar_LastRoomWeather", SV::kTypeInt, kRogueVar_LastRoomWeather},
    {"kRogueVar_LastRoomLightning", SV::kTypeInt, kRogueVar_LastRoomLightning},
    {"kRogueVar_CurrentRoomLightning", SV::kTypeInt, kRogueVar_CurrentRoomLightning},
    {"kRogueVar_CurrentRoomChallenge", SV::kTypeInt, kRogueVar_CurrentRoomChallenge},
    {"kRogueVar_CurrentRoomShimmering", SV::kTypeInt, kRogueVar_CurrentRoomShimmering},
    {"kRogueVar_HasActivated_Shimmering_Storms", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Storms},
    {"kRogueVar_HasActivated_Shimmering_Mice", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Mice},
    {"kRogueVar_HasActivated_Shimmering_Mice_Fake", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Mice_Fake},
    {"kRogueVar_HasActivated_Shimmering_Thorn", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Thorn},
    {"kRogueVar_HasActivated_Shimmering_Pacing", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Pacing},
    {"kRogueVar_HasActivated_Shimmering_Projection", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Projection},
    {"kRogueVar_HasActivated_Shimmering_PlunderedPizza", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_PlunderedPizza},
    {"kRogueVar_HasActivated_Shimmering_Paupers", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Paupers},
    {"kRogueVar_HasActivated_Shimmering_Protection", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Protection},
    {"kRogueVar_HasActivated_Shimmering_Scarcity", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Scarcity},
    {"kRogueVar_HasActivated_Shimmering_Coffers", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Coffers},
    {"kRogueVar_HasActivated_Shimmering_Pockets", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Pockets},
    {"kRogueVar_HasActivated_Shimmering_Utility", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Utility},
    {"kRogueVar_HasActivated_Shimmering_Specials", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Specials},
    {"kRogueVar_HasActivated_Shimmering_Dashes", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Dashes},
    {"kRogueVar_HasActivated_Shimmering_StolenSlices", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_StolenSlices},
    {"kRogueVar_HasActivated_Shimmering_Power1", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Power1},
    {"kRogueVar_HasActivated_Shimmering_Power2", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Power2},
    {"kRogueVar_HasActivated_Shimmering_Power3", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Power3},
    {"kRogueVar_HasActivated_Shimmering_Power4", SV::kTypeInt, kRogueVar_HasActivated_Shimmering_Power4},
    {"kRogueVar_HasDeclined_Shimmering_Portal", SV::kTypeInt, kRogueVar_HasDeclined_Shimmering_Portal},
    {"kRogueVar_PortalChallengeActivated", SV::kTypeInt, kRogueVar_PortalChallengeActivated},
    {"kRogueVar_ShouldSeeAnnouncement_Sewers", SV::kTypeInt, kRogueVar_ShouldSeeAnnouncement_Sewers},
    {"kRogueVar_ShouldSeeAnnouncement_Docks", SV::kTypeInt, kRogueVar_ShouldSeeAnnouncement_Docks},
    {"kRogueVar_ShouldSeeAnnouncement_Streets", SV::kTypeInt, kRogueVar_ShouldSeeAnnouncement_Streets},
    {"kRogueVar_ShouldSeeAnnouncement_Junkyard", SV::kTypeInt, kRogueVar_ShouldSeeAnnouncement_Junkyard},
    {"kRogueVar_ShouldSeeAnnouncement_Rooftops", SV::kTypeInt, kRogueVar_ShouldSeeAnnouncement_Rooftops},
    {"kRogueVar_ShouldSkipJoinNarrative", SV::kTypeInt, kRogueVar_ShouldSkipJoinNarrative},
    {"kRogueVar_BossRoom_CanOpenExitPortal", SV::kTypeInt, kRogueVar_BossRoom_CanOpenExitPortal},
    {"kRogueVar_CurrentRoom", SV::kTypeInt, kRogueVar_CurrentRoom},
    {"kRogueVar_CurrentRoomSequenceIndex", SV::kTypeInt, kRogueVar_CurrentRoomSequenceIndex},
    {"kScriptVar_Transitions_CurrentRoom_Bounds", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_Bounds},
    {"kScriptVar_Transitions_CurrentRoom_ForceTransition", SV::kTypeInt, kScriptVar_Transitions_CurrentRoom_ForceTransition},
    {"kScriptVar_Transitions_CurrentRoom_Entry", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_Entry},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry1", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedEntry1},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry2", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedEntry2},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry3", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedEntry3},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry4", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedEntry4},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart1", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitStart1},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart2", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitStart2},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart3", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitStart3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart4", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitStart4},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd1", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitEnd1},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd2", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitEnd2},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd3", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitEnd3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd4", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitEnd4},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd3", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4", SV::kTypeHashedString, kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4},
    {"kScriptVar_Transitions_PortalModifierType", SV::kTypeHashedString, kScriptVar_Transitions_PortalModifierType},
    {"kScriptVar_Transitions_IsHardPortal", SV::kTypeInt, kScriptVar_Transitions_IsHardPortal},
    {"kScriptVar_Transitions_PortalType", SV::kTypeInt, kScriptVar_Transitions_PortalType},
    {"kScriptVar_Transitions_AnimType", SV::kTypeInt, kScriptVar_Transitions_AnimType},
    {"kScriptVar_Transitions_MoveToNextRoom", SV::kTypeInt, kScriptVar_Transitions_MoveToNextRoom},
    {"kScriptVar_Transitions_ExitLogicActive", SV::kTypeInt, kScriptVar_Transitions_ExitLogicActive},
    {"kScriptVar_Transitions_MoveToNextRoomTriggerActivated", SV::kTypeInt, kScriptVar_Transitions_MoveToNextRoomTriggerActivated},
    {"kScriptVar_Transitions_PlayersNearExit", SV::kTypeInt, kScriptVar_Transitions_PlayersNearExit},
    {"kScriptVar_Transitions_ExitTimerCount", SV::kTypeInt, kScriptVar_Transitions_ExitTimerCount},
    {"kScriptVar_Transitions_PlayersNearThisExit", SV::kTypeInt, kScriptVar_Transitions_PlayersNearThisExit},
    {"kScriptVar_Transitions_LeavingBreakRoom", SV::kTypeInt, kScriptVar_Transitions_LeavingBreakRoom},
    {"kScriptVar_Transitions_LatestProximitiedPortalType", SV::kTypeInt, kScriptVar_Transitions_LatestProximitiedPortalType},
    {"kScriptVar_Arena_Transition_ForceNextStageTimer", SV::kTypeInt, kScriptVar_Arena_Transition_ForceNextStageTimer},
    {"kScriptVar_Arena_Transition_PortalForExit", SV::kTypeHashedString, kScriptVar_Arena_Transition_PortalForExit},
    {"kScriptVar_FlexHex_VotingTimerCount", SV::kTypeInt, kScriptVar_FlexHex_VotingTimerCount},
    {"kArenaVar_EnemyMod_Damage", SV::kTypeFloat, kArenaVar_EnemyMod_Damage},
    {"kArenaVar_EnemyMod_Health", SV::kTypeFloat, kArenaVar_EnemyMod_Health},
    {"kArenaVar_EnemyMod_Movespeed", SV::kTypeFloat, kArenaVar_EnemyMod_Movespeed},
    {"kRogueVar_MusicState", SV::kTypeInt, kRogueVar_MusicState},
    {"kScriptVar_StoryMode_IsActive", SV::kTypeInt, kScriptVar_StoryMode_IsActive},
    {"kScriptVar_MirefangAmbushIsEastWest", SV::kTypeInt, kScriptVar_MirefangAmbushIsEastWest},
    {"MirefangDiveIntoWater_In", SV::kTypeHashedString, MirefangDiveIntoWater_In},
    {"MirefangDiveIntoWater_Out", SV::kTypeHashedString, MirefangDiveIntoWater_Out},
    {"MirefangDiveOutOfWater_In", SV::kTypeHashedString, MirefangDiveOutOfWater_In},
    {"MirefangDiveOutOfWater_Out", SV::kTypeHashedString, MirefangDiveOutOfWater_Out},
    {"kScriptVar_MirefangWaveIsEastWest", SV::kTypeInt, kScriptVar_MirefangWaveIsEastWest},
    {"MirefangWave1Start", SV::kTypeHashedString, MirefangWave1Start},
    {"MirefangWave2Start", SV::kTypeHashedString, MirefangWave2Start},
    {"MirefangWave3Start", SV::kTypeHashedString, MirefangWave3Start},
    {"MirefangWave1End", SV::kTypeHashedString, MirefangWave1End},
    {"MirefangWave2End", SV::kTypeHashedString, MirefangWave2End},
    {"MirefangWave3End", SV::kTypeHashedString, MirefangWave3End},
    {"kScriptVar_SecondaryResource", SV::kTypeFloat, kScriptVar_SecondaryResource},
    {"kScriptVar_SecondaryResource_TimeModified", SV::kTypeFloat, kScriptVar_SecondaryResource_TimeModified},
    {"kScriptVar_HardModeTriggerEnd", SV::kTypeFloat, kScriptVar_HardModeTriggerEnd},
    {"shieldDamagedTime", SV::kTypeFloat, shieldDamagedTime},
    {"kScriptVar_Arena_ChallengeBuilderSymbol", SV::kTypeHashedString, kScriptVar_Arena_ChallengeBuilderSymbol},
    {"kScriptVar_Arena_CurrentRoomCount", SV::kTypeInt, kScriptVar_Arena_CurrentRoomCount},
    {"kScriptVar_Arena_TotalRoomCount", SV::kTypeInt, kScriptVar_Arena_TotalRoomCount},
    {"kScriptVar_Arena_NextRoomType", SV::kTypeHashedString, kScriptVar_Arena_NextRoomType},
    {"kScriptVar_Arena_EncounterCount", SV::kTypeInt, kScriptVar_Arena_EncounterCount},
    {"kScriptVar_Arena_RoomCount", SV::kTypeInt, kScriptVar_Arena_RoomCount},
    {"kScriptVar_Arena_SelectedRoomName", SV::kTypeHashedString, kScriptVar_Arena_SelectedRoomName},
    {"kScriptVar_Arena_EnemySetsSpawned", SV::kTypeInt, kScriptVar_Arena_EnemySetsSpawned},
    {"kScriptVar_Arena_EnemySetsTotal", SV::kTypeInt, kScriptVar_Arena_EnemySetsTotal},
    {"kScriptVar_Arena_EnemySpawnLocation", SV::kTypeVec3, kScriptVar_Arena_EnemySpawnLocation},
    {"kScriptVar_Arena_AllySpawnLocation", SV::kTypeVec3, kScriptVar_Arena_AllySpawnLocation},
    {"kScriptVar_Arena_StageIndex", SV::kTypeHashedString, kScriptVar_Arena_StageIndex},
    {"kRogueVar_TutorialPrimaryCount", SV::kTypeInt, kRogueVar_TutorialPrimaryCount},
    {"kRogueVar_TutorialDashDone", SV::kTypeInt, kRogueVar_TutorialDashDone},
    {"kRogueVar_TutorialSpecialDone", SV::kTypeInt, kRogueVar_TutorialSpecialDone},
    {"kRogueVar_TutorialToolDone", SV::kTypeInt, kRogueVar_TutorialToolDone},
    {"kRogueVar_TutorialRoom1PointerSpawned", SV::kTypeInt, kRogueVar_TutorialRoom1PointerSpawned},
    {"kRogueVar_TutorialRoom2PointerSpawned", SV::kTypeInt, kRogueVar_TutorialRoom2PointerSpawned},
    {"kRogueVar_TutorialRoom2RewardTaken", SV::kTypeInt, kRogueVar_TutorialRoom2RewardTaken},
};

// The Sewers boss's variant: the GrimVelk adds chosen at the start, the
// variant fought (GrimVelks, waves, storm) and an ambush stage begun. The
// Junkyard boss's variant, its flags and his spawn, and the guard of his
// intro. The final boss's attuned family and the heroes' power counts. The
// two-boss fight's deaths, the Zorva fight's guide and variant, and the
// variant the Ruzz mini-boss fight plays.
constexpr GameScriptVariable kEncounterVariables[] = {
    {"kScriptVar_Mirefang_GrimVelkChosen", SV::kTypeInt, 0xf80ae341},
    {"Mirefang_GrimVelks", SV::kTypeInt, Kiv::Base::hashFnv1a("Mirefang_GrimVelks")},
    {"Mirefang_Waves", SV::kTypeInt, Kiv::Base::hashFnv1a("Mirefang_Waves")},
    {"kScriptVar_Mirefang_StormActive", SV::kTypeInt, 0xe2ff68a7},
    {"kScriptVar_BossAmbushStarted", SV::kTypeInt, 0xa8ee53cf},
    {"GrimVelkMech_Variant", SV::kTypeInt, 0x05fc17f6},
    {"GrimVelkMech_VariantA", SV::kTypeInt, Kiv::Base::hashFnv1a("GrimVelkMech_VariantA")},
    {"GrimVelkMech_VariantB", SV::kTypeInt, Kiv::Base::hashFnv1a("GrimVelkMech_VariantB")},
    {"GrimVelkMech_VariantC", SV::kTypeInt, Kiv::Base::hashFnv1a("GrimVelkMech_VariantC")},
    {"GrimVelkMech_BossSpawned", SV::kTypeInt, 0xf29faad6},
    {"GrimVelkMech_IntroGuard", SV::kTypeInt, 0xc9f78476},
    {"kScriptVar_Morthane_AttunedFamily", SV::kTypeInt, 0x431b4edb},
    {"kScriptVar_Morthane_PowerCount_Astral", SV::kTypeInt, 0x36360a83},
    {"kScriptVar_Morthane_PowerCount_Flame", SV::kTypeInt, 0x49af7a17},
    {"kScriptVar_Morthane_PowerCount_Ninja", SV::kTypeInt, 0x4b6ed448},
    {"kScriptVar_Morthane_PowerCount_Water", SV::kTypeInt, 0xe936d72b},
    {"kScriptVar_Morthane_PowerCount_Zhelk", SV::kTypeInt, 0xd7348be1},
    {"kScriptVar_Morthane_PowerCount_Ooze", SV::kTypeInt, 0x086a43b7},
    {"kScriptVar_Morthane_PowerCount_Robotics", SV::kTypeInt, 0xf3a2562d},
    {"TandW_TazloDead", SV::kTypeInt, 0x222befc3},
    {"TandW_WendolvastDead", SV::kTypeInt, 0x40f8ea30},
    {"Zorva_GuideActive", SV::kTypeInt, 0x05d15f99},
    {"Zorva_FlameVariant", SV::kTypeInt, 0xe2cc9377},
    {"RuzzVariantAPlayed", SV::kTypeInt, 0xee94cf0a},
    {"RuzzVariantBPlayed", SV::kTypeInt, 0xed94cd77},
    {"RuzzVariantCPlayed", SV::kTypeInt, 0xec94cbe4},
};

} // namespace

// Gives other units a read-only view of the encounter table, which is otherwise private to this
// unit. The names can be read through this view, but registration does not use them:
// registerScriptVariables() passes on just the key, type and replication mode of these rows. The
// call has no side effects and does not register anything.
const GameScriptVariable* encounterScriptVariables(uint32_t* outCount)
{
    // The count is optional, so a caller that wants just the first row may pass null. It has to be
    // worked out here, where the array type is still known: the total size divided by the size of
    // one row gives the number of rows, 26 for the present table, whatever the padding of a row
    // is.
    if (outCount)
        *outCount = static_cast<uint32_t>(sizeof(kEncounterVariables) / sizeof(kEncounterVariables[0]));
    // The array decays to a pointer to its first row and loses its length, and no end marker
    // follows the last row. A caller that walks the table must therefore stop at the count: with
    // 26 rows the last valid index is 25.
    return kEncounterVariables;
}

// The counterpart of encounterScriptVariables() for the main table, with the same contract. The
// two tables are separate arrays, so a caller that wants the full set of variables has to ask both
// functions and keep each count with its own pointer.
const GameScriptVariable* gameScriptVariables(uint32_t* outCount)
{
    // Dividing by the size of the first row keeps the count right when rows are added or removed,
    // with no constant to maintain. With a null pointer nothing is written, and the table is still
    // returned.
    if (outCount)
        *outCount = static_cast<uint32_t>(sizeof(kVariables) / sizeof(kVariables[0]));
    // The table has static storage and is a compile-time constant, so the pointer stays valid for
    // the whole run, even when it is taken in another unit's static initialiser. The caller does
    // not own it and must not free it.
    return kVariables;
}

// Enters both tables in the registry, with each new variable marked as replicated from the server.
// It is reached through the Data constructor, which gInitialized triggers during static
// initialisation, so the registry and the log must be usable that early. It must not call any
// GameStatics accessor, because sData is still under construction at that point. The test on
// replicationOf() before each registration treats zero as not registered, so a key that already
// reports a replication mode keeps its existing entry, type included.
void registerScriptVariables()
{
    // This table goes first, which settles what happens if a key ever stands in both: the entry
    // made here remains, and the second loop finds it and passes over its own row. Within the
    // table the rows are taken from top to bottom, so of two rows with the same key the upper one
    // is registered and the lower one is skipped.
    for (const GameScriptVariable& variable : kVariables) {
        // The registry keeps duplicates: a name registered already is left.
        if (SV::replicationOf(variable.mKey) != 0)
            continue;
        // The name is passed without the game's key, and the registry answers with the key it
        // filed the variable under. That answer is the only link between the two sides: the rest
        // of the game uses the compiled constant, so the two numbers must be equal for a read or
        // write through the constant to reach this variable.
        const uint32_t key = SV::registerVariable(variable.mpName, variable.mType, SV::kReplicateFromServer);
        // A mismatch is reported but does not stop the loop, so the remaining rows are still
        // registered and one start can report several bad rows. The variable stays registered
        // under the registry's key, not under the row's. Both keys are printed with eight
        // hexadecimal digits, padded with zeros, so that they line up with the constants in the
        // source: a key of 0x5D1 would appear as 0x000005D1.
        if (key != variable.mKey)
            KIV_LOG(Kiv::Base::kLogError, "Level variable %s: the registry keys it 0x%08X, the game 0x%08X", variable.mpName,
                    key, variable.mKey);
    }
    // These rows are registered by key, so the stored number is what counts and no comparison
    // follows. A wrong key here would be registered without any message, unlike in the first loop,
    // so a changed key needs checking against the code that uses it. Some keys are computed from
    // the row's name with hashFnv1a, such as Mirefang_Waves, and others are written as numbers;
    // renaming a row of the first kind means changing the string in both places. All the rows are
    // integers at present, but the type is still taken from the row.
    for (const GameScriptVariable& variable : kEncounterVariables)
        if (SV::replicationOf(variable.mKey) == 0)
            SV::registerVariableKey(variable.mKey, variable.mType, SV::kReplicateFromServer);
}

} // namespace Kiv::Solvane
