/*
 * Turns variable names into 32-bit keys at compile time, and declares the tables and the start-up
 * call that make the same variables known to the registry. A GameScriptVariable row ties a name, a
 * type and a key together, and the two table functions hand out such rows with their count.
 * registerScriptVariables goes through the game's table and then the encounters', and code
 * afterwards reaches a variable by its constant here. The constants carry only the key, so a
 * variable's type has to be looked up in its row.
 */
#pragma once
// The game's level variables: the key of each (the FNV-1a hash of its name,
// named like the variable) and their registration. Every variable replicates
// from the server. The registry is filled once at start-up, before any world.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane {

// One row of a registration table. It is an aggregate, so a row can be written as a braced list in
// member order: name, type, key.
struct GameScriptVariable {
    // A plain pointer that the row neither owns nor copies, so the text has to live as long as the
    // row. A string literal does.
    const char* mpName;
    // The type is not part of the key. The hash covers the name alone, so two variables cannot
    // share a name and differ by type.
    uint8_t mType; // a ScriptVariables type
    // This identifies the variable. For most encounter rows it is all that is known, so find a row
    // by its key and not by mpName.
    uint32_t mKey;
};

// The game's variables in registration order.
const GameScriptVariable* gameScriptVariables(uint32_t* outCount);

// The boss encounters' level variables that the game's table leaves out:
// the variant a fight plays and its state, which the clients read too (the
// Sewers boss's shots read the GrimVelk choice). Most are known only by
// their key; each is registered by it after the table.
const GameScriptVariable* encounterScriptVariables(uint32_t* outCount);

// Registers every variable of the game in table order with replication flag
// 1 (from the server), then the encounters' variables the same way. The
// game's statics call it at start-up; a variable already registered is left
// as it is, so a second call adds nothing. A key that differs from the
// registry's answer is logged as an error.
void registerScriptVariables();

// The keys, in registration order.
inline constexpr uint32_t RogueVar_CurrentChapter = Kiv::Base::hashFnv1a("RogueVar_CurrentChapter");
// The string decides the key, not the identifier beside it, and the compiler does not compare the
// two. Renaming the constant alone changes nothing at run time, while changing one character of
// the string addresses another variable. The leading k counts as well: RogueVar_CurrentChapter is
// hashed without one, this name with one.
inline constexpr uint32_t kRogueVar_RoomType = Kiv::Base::hashFnv1a("kRogueVar_RoomType");
// As compile-time constants the keys can serve as case labels. Two names that hashed alike would
// still compile as constants here, but would be rejected as duplicate labels within one switch.
inline constexpr uint32_t kRogueVar_RoomState = Kiv::Base::hashFnv1a("kRogueVar_RoomState");
inline constexpr uint32_t kRogueVar_RoomId = Kiv::Base::hashFnv1a("kRogueVar_RoomId");
inline constexpr uint32_t kRogueVar_CurrentRoomWeather = Kiv::Base::hashFnv1a("kRogueVar_CurrentRoomWeather");
inline constexpr uint32_t kRogueVar_LastRoomWeather = Kiv::Base::hashFnv1a("kRogueVar_LastRoomWeather");
// The order is that of registration, not of the alphabet or of a pattern: weather has Current
// before Last, lightning has Last before Current. Do not tidy it without the table.
inline constexpr uint32_t kRogueVar_LastRoomLightning = Kiv::Base::hashFnv1a("kRogueVar_LastRoomLightning");
inline constexpr uint32_t kRogueVar_CurrentRoomLightning = Kiv::Base::hashFnv1a("kRogueVar_CurrentRoomLightning");
inline constexpr uint32_t kRogueVar_CurrentRoomChallenge = Kiv::Base::hashFnv1a("kRogueVar_CurrentRoomChallenge");
inline constexpr uint32_t kRogueVar_CurrentRoomShimmering = Kiv::Base::hashFnv1a("kRogueVar_CurrentRoomShimmering");
// Hashing the text at run time gives the same key, so "kRogueVar_HasActivated_Shimmering_" joined
// with "Storms" reaches this variable. The keys of a family are not consecutive, so none can be
// had by adding an offset to another.
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Storms = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Storms");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Mice = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Mice");
// This name only extends the one above by "_Fake". Keys match whole names and never prefixes, so
// the two are unrelated variables and setting one leaves the other alone.
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Mice_Fake = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Mice_Fake");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Thorn = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Thorn");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Pacing = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Pacing");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Projection = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Projection");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_PlunderedPizza = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_PlunderedPizza");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Paupers = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Paupers");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Protection = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Protection");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Scarcity = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Scarcity");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Coffers = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Coffers");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Pockets = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Pockets");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Utility = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Utility");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Specials = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Specials");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Dashes = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Dashes");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_StolenSlices = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_StolenSlices");
// The four names share all but their last character. FNV-1a mixes in that byte last, '1' being
// 0x31 and '2' 0x32, and then multiplies by an odd prime modulo 2^32, which maps different inputs
// to different results. These four keys therefore cannot collide, though they lie far apart.
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Power1 = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Power1");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Power2 = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Power2");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Power3 = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Power3");
inline constexpr uint32_t kRogueVar_HasActivated_Shimmering_Power4 = Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Power4");
// HasDeclined breaks the HasActivated run. A key built from the run's prefix and "Portal" would
// match no constant here.
inline constexpr uint32_t kRogueVar_HasDeclined_Shimmering_Portal = Kiv::Base::hashFnv1a("kRogueVar_HasDeclined_Shimmering_Portal");
inline constexpr uint32_t kRogueVar_PortalChallengeActivated = Kiv::Base::hashFnv1a("kRogueVar_PortalChallengeActivated");
// When the place is appended to the prefix at run time, its case has to match: "Sewers" gives this
// key, "sewers" another one.
inline constexpr uint32_t kRogueVar_ShouldSeeAnnouncement_Sewers = Kiv::Base::hashFnv1a("kRogueVar_ShouldSeeAnnouncement_Sewers");
inline constexpr uint32_t kRogueVar_ShouldSeeAnnouncement_Docks = Kiv::Base::hashFnv1a("kRogueVar_ShouldSeeAnnouncement_Docks");
inline constexpr uint32_t kRogueVar_ShouldSeeAnnouncement_Streets = Kiv::Base::hashFnv1a("kRogueVar_ShouldSeeAnnouncement_Streets");
inline constexpr uint32_t kRogueVar_ShouldSeeAnnouncement_Junkyard = Kiv::Base::hashFnv1a("kRogueVar_ShouldSeeAnnouncement_Junkyard");
inline constexpr uint32_t kRogueVar_ShouldSeeAnnouncement_Rooftops = Kiv::Base::hashFnv1a("kRogueVar_ShouldSeeAnnouncement_Rooftops");
inline constexpr uint32_t kRogueVar_ShouldSkipJoinNarrative = Kiv::Base::hashFnv1a("kRogueVar_ShouldSkipJoinNarrative");
inline constexpr uint32_t kRogueVar_BossRoom_CanOpenExitPortal = Kiv::Base::hashFnv1a("kRogueVar_BossRoom_CanOpenExitPortal");
// This complete name is also the beginning of others, such as kRogueVar_CurrentRoomWeather. A
// literal cut short at this point still hits a real variable, so the slip would not show up as an
// unknown key.
inline constexpr uint32_t kRogueVar_CurrentRoom = Kiv::Base::hashFnv1a("kRogueVar_CurrentRoom");
inline constexpr uint32_t kRogueVar_CurrentRoomSequenceIndex = Kiv::Base::hashFnv1a("kRogueVar_CurrentRoomSequenceIndex");
// From here the prefix is kScriptVar_ instead of kRogueVar_. The prefix is only text within the
// hash; registration and replication are the same for both.
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_Bounds = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_Bounds");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_ForceTransition = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_ForceTransition");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_Entry = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_Entry");
// The numbered names start at 1 and there is no 0, so a zero-based index i needs i + 1 in the
// name: index 2 is NamedEntry3. The plain Entry above is a variable of its own and not number 0.
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedEntry1 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedEntry1");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedEntry2 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedEntry2");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedEntry3 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedEntry3");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedEntry4 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedEntry4");
// Three groups of four follow, sorted by kind first and number second. Names with the same number
// are thus four places apart: NamedExitStart2, NamedExitEnd2 and NamedExitHardEnd2 are the second
// of their groups.
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitStart1 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitStart1");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitStart2 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitStart2");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitStart3 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitStart3");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitStart4 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitStart4");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitEnd1 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitEnd1");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitEnd2 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitEnd2");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitEnd3 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitEnd3");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitEnd4 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitEnd4");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd3 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd3");
inline constexpr uint32_t kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4 = Kiv::Base::hashFnv1a("kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4");
inline constexpr uint32_t kScriptVar_Transitions_PortalModifierType = Kiv::Base::hashFnv1a("kScriptVar_Transitions_PortalModifierType");
inline constexpr uint32_t kScriptVar_Transitions_IsHardPortal = Kiv::Base::hashFnv1a("kScriptVar_Transitions_IsHardPortal");
inline constexpr uint32_t kScriptVar_Transitions_PortalType = Kiv::Base::hashFnv1a("kScriptVar_Transitions_PortalType");
inline constexpr uint32_t kScriptVar_Transitions_AnimType = Kiv::Base::hashFnv1a("kScriptVar_Transitions_AnimType");
inline constexpr uint32_t kScriptVar_Transitions_MoveToNextRoom = Kiv::Base::hashFnv1a("kScriptVar_Transitions_MoveToNextRoom");
inline constexpr uint32_t kScriptVar_Transitions_ExitLogicActive = Kiv::Base::hashFnv1a("kScriptVar_Transitions_ExitLogicActive");
inline constexpr uint32_t kScriptVar_Transitions_MoveToNextRoomTriggerActivated = Kiv::Base::hashFnv1a("kScriptVar_Transitions_MoveToNextRoomTriggerActivated");
inline constexpr uint32_t kScriptVar_Transitions_PlayersNearExit = Kiv::Base::hashFnv1a("kScriptVar_Transitions_PlayersNearExit");
inline constexpr uint32_t kScriptVar_Transitions_ExitTimerCount = Kiv::Base::hashFnv1a("kScriptVar_Transitions_ExitTimerCount");
// One word separates this from PlayersNearExit. Both are plain uint32_t constants, so the compiler
// accepts either in place of the other.
inline constexpr uint32_t kScriptVar_Transitions_PlayersNearThisExit = Kiv::Base::hashFnv1a("kScriptVar_Transitions_PlayersNearThisExit");
inline constexpr uint32_t kScriptVar_Transitions_LeavingBreakRoom = Kiv::Base::hashFnv1a("kScriptVar_Transitions_LeavingBreakRoom");
inline constexpr uint32_t kScriptVar_Transitions_LatestProximitiedPortalType = Kiv::Base::hashFnv1a("kScriptVar_Transitions_LatestProximitiedPortalType");
// Here the prefix reads Arena_Transition_, in the singular and with Arena first. Joining these
// endings to kScriptVar_Transitions_ gives keys that match nothing in this list.
inline constexpr uint32_t kScriptVar_Arena_Transition_ForceNextStageTimer = Kiv::Base::hashFnv1a("kScriptVar_Arena_Transition_ForceNextStageTimer");
inline constexpr uint32_t kScriptVar_Arena_Transition_PortalForExit = Kiv::Base::hashFnv1a("kScriptVar_Arena_Transition_PortalForExit");
inline constexpr uint32_t kScriptVar_FlexHex_VotingTimerCount = Kiv::Base::hashFnv1a("kScriptVar_FlexHex_VotingTimerCount");
inline constexpr uint32_t kArenaVar_EnemyMod_Damage = Kiv::Base::hashFnv1a("kArenaVar_EnemyMod_Damage");
inline constexpr uint32_t kArenaVar_EnemyMod_Health = Kiv::Base::hashFnv1a("kArenaVar_EnemyMod_Health");
// Movespeed has a small s in the hashed text; "MoveSpeed" would be a different key.
inline constexpr uint32_t kArenaVar_EnemyMod_Movespeed = Kiv::Base::hashFnv1a("kArenaVar_EnemyMod_Movespeed");
inline constexpr uint32_t kRogueVar_MusicState = Kiv::Base::hashFnv1a("kRogueVar_MusicState");
inline constexpr uint32_t kScriptVar_StoryMode_IsActive = Kiv::Base::hashFnv1a("kScriptVar_StoryMode_IsActive");
inline constexpr uint32_t kScriptVar_MirefangAmbushIsEastWest = Kiv::Base::hashFnv1a("kScriptVar_MirefangAmbushIsEastWest");
// This name and the three after it have no prefix at all, unlike
// kScriptVar_MirefangAmbushIsEastWest above, so a search for kScriptVar_ does not find them.
inline constexpr uint32_t MirefangDiveIntoWater_In = Kiv::Base::hashFnv1a("MirefangDiveIntoWater_In");
inline constexpr uint32_t MirefangDiveIntoWater_Out = Kiv::Base::hashFnv1a("MirefangDiveIntoWater_Out");
inline constexpr uint32_t MirefangDiveOutOfWater_In = Kiv::Base::hashFnv1a("MirefangDiveOutOfWater_In");
inline constexpr uint32_t MirefangDiveOutOfWater_Out = Kiv::Base::hashFnv1a("MirefangDiveOutOfWater_Out");
inline constexpr uint32_t kScriptVar_MirefangWaveIsEastWest = Kiv::Base::hashFnv1a("kScriptVar_MirefangWaveIsEastWest");
// The starts come first and then the ends, so a wave's two keys are three places apart:
// MirefangWave1Start is followed by two more starts before MirefangWave1End.
inline constexpr uint32_t MirefangWave1Start = Kiv::Base::hashFnv1a("MirefangWave1Start");
inline constexpr uint32_t MirefangWave2Start = Kiv::Base::hashFnv1a("MirefangWave2Start");
inline constexpr uint32_t MirefangWave3Start = Kiv::Base::hashFnv1a("MirefangWave3Start");
inline constexpr uint32_t MirefangWave1End = Kiv::Base::hashFnv1a("MirefangWave1End");
inline constexpr uint32_t MirefangWave2End = Kiv::Base::hashFnv1a("MirefangWave2End");
inline constexpr uint32_t MirefangWave3End = Kiv::Base::hashFnv1a("MirefangWave3End");
inline constexpr uint32_t kScriptVar_SecondaryResource = Kiv::Base::hashFnv1a("kScriptVar_SecondaryResource");
inline constexpr uint32_t kScriptVar_SecondaryResource_TimeModified = Kiv::Base::hashFnv1a("kScriptVar_SecondaryResource_TimeModified");
inline constexpr uint32_t kScriptVar_HardModeTriggerEnd = Kiv::Base::hashFnv1a("kScriptVar_HardModeTriggerEnd");
// With neither prefix nor capital, this constant is easily hidden: a local variable or member
// called shieldDamagedTime takes precedence in its scope, and an unqualified use there reads that
// instead of the key.
inline constexpr uint32_t shieldDamagedTime = Kiv::Base::hashFnv1a("shieldDamagedTime");
inline constexpr uint32_t kScriptVar_Arena_ChallengeBuilderSymbol = Kiv::Base::hashFnv1a("kScriptVar_Arena_ChallengeBuilderSymbol");
inline constexpr uint32_t kScriptVar_Arena_CurrentRoomCount = Kiv::Base::hashFnv1a("kScriptVar_Arena_CurrentRoomCount");
inline constexpr uint32_t kScriptVar_Arena_TotalRoomCount = Kiv::Base::hashFnv1a("kScriptVar_Arena_TotalRoomCount");
inline constexpr uint32_t kScriptVar_Arena_NextRoomType = Kiv::Base::hashFnv1a("kScriptVar_Arena_NextRoomType");
inline constexpr uint32_t kScriptVar_Arena_EncounterCount = Kiv::Base::hashFnv1a("kScriptVar_Arena_EncounterCount");
// RoomCount, CurrentRoomCount and TotalRoomCount are three separate variables. Writing one updates
// neither of the others.
inline constexpr uint32_t kScriptVar_Arena_RoomCount = Kiv::Base::hashFnv1a("kScriptVar_Arena_RoomCount");
inline constexpr uint32_t kScriptVar_Arena_SelectedRoomName = Kiv::Base::hashFnv1a("kScriptVar_Arena_SelectedRoomName");
inline constexpr uint32_t kScriptVar_Arena_EnemySetsSpawned = Kiv::Base::hashFnv1a("kScriptVar_Arena_EnemySetsSpawned");
inline constexpr uint32_t kScriptVar_Arena_EnemySetsTotal = Kiv::Base::hashFnv1a("kScriptVar_Arena_EnemySetsTotal");
inline constexpr uint32_t kScriptVar_Arena_EnemySpawnLocation = Kiv::Base::hashFnv1a("kScriptVar_Arena_EnemySpawnLocation");
inline constexpr uint32_t kScriptVar_Arena_AllySpawnLocation = Kiv::Base::hashFnv1a("kScriptVar_Arena_AllySpawnLocation");
inline constexpr uint32_t kScriptVar_Arena_StageIndex = Kiv::Base::hashFnv1a("kScriptVar_Arena_StageIndex");
// The kRogueVar_ prefix returns after the arena names because the list follows registration and
// not prefixes. A new constant belongs where its row stands in the table, not beside names that
// look alike.
inline constexpr uint32_t kRogueVar_TutorialPrimaryCount = Kiv::Base::hashFnv1a("kRogueVar_TutorialPrimaryCount");
inline constexpr uint32_t kRogueVar_TutorialDashDone = Kiv::Base::hashFnv1a("kRogueVar_TutorialDashDone");
inline constexpr uint32_t kRogueVar_TutorialSpecialDone = Kiv::Base::hashFnv1a("kRogueVar_TutorialSpecialDone");
inline constexpr uint32_t kRogueVar_TutorialToolDone = Kiv::Base::hashFnv1a("kRogueVar_TutorialToolDone");
inline constexpr uint32_t kRogueVar_TutorialRoom1PointerSpawned = Kiv::Base::hashFnv1a("kRogueVar_TutorialRoom1PointerSpawned");
inline constexpr uint32_t kRogueVar_TutorialRoom2PointerSpawned = Kiv::Base::hashFnv1a("kRogueVar_TutorialRoom2PointerSpawned");
// The PointerSpawned names exist for rooms 1 and 2, RewardTaken for room 2 only, so a loop that
// builds both for each room makes one key without a constant. The list ends here; the encounters'
// variables have no constants in it and are reached through encounterScriptVariables.
inline constexpr uint32_t kRogueVar_TutorialRoom2RewardTaken = Kiv::Base::hashFnv1a("kRogueVar_TutorialRoom2RewardTaken");

} // namespace Kiv::Solvane
