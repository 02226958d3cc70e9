#pragma once
// The lair's family scenes: eight scene rule sets (each stages its scene
// for a player who has not seen it, else hands the visit to the ordinary
// character rule set, and records the scene as seen when its conversation
// ends), scene 8's "first seen" rule set and the plaque hiding of a staged
// scene.
#include "Common/Helpers/LairHelpers.h"

#include <cstdint>

namespace Kiv::Solvane::LairFamilyScenes {

// The definitions (level-logic list).
inline constexpr const char* kSceneNames[8] = {
    "HomeLair_FamilyScene_RuleSet_ActorSpawn_1", "HomeLair_FamilyScene_RuleSet_ActorSpawn_2",
    "HomeLair_FamilyScene_RuleSet_ActorSpawn_3", "HomeLair_FamilyScene_RuleSet_ActorSpawn_4",
    "HomeLair_FamilyScene_RuleSet_ActorSpawn_5", "HomeLair_FamilyScene_RuleSet_ActorSpawn_6",
    "HomeLair_FamilyScene_RuleSet_ActorSpawn_7", "HomeLair_FamilyScene_RuleSet_ActorSpawn_8",
};
constexpr const char* kScene8 = "HomeLair_FamilyScene_RuleSet_ActorSpawn_8";
constexpr const char* kFirstSeen = "HomeLair_FamilyScene_RuleSet_ActorSpawn_FirstSeen";

// The plaques stay hidden while the renewals go on: every 0.2 s each hero
// gets the hiding for 0.5 s, until the scene's conversation ends.
constexpr float kPlaqueRenewSeconds = 0.2f;
constexpr float kPlaqueSeconds = 0.5f;

// The mentor of scene 8 and the list that tracks him.
constexpr const char* kMentor = "*Ostravel*";
constexpr const char* kListMentor = "HomeLairOstravelNarrativeNPC";
constexpr const char* kBuffLookAtMe = "Buff_EveryoneLookAtMe";

// A family-moment actor of scene 8 and its spot (a locator hash); the
// heroes' when no player plays that hero.
struct FamilyMoment {
    bool (*mpPresent)();
    const char* mpActor;
    uint32_t mSpot;
};
inline constexpr FamilyMoment kFamilyHeroes[] = {
    {&LairHelpers::isYuskavarinPresent, "*Yuskavarin_FamilyMoment*", 0x3E8FF9DDu},
    {&LairHelpers::isZevrakinPresent, "*Zevrakin_FamilyMoment*", 0xAC97E455u},
    {&LairHelpers::isPraxtonPresent, "*Praxton_FamilyMoment*", 0x636861FAu},
    {&LairHelpers::isJexamundePresent, "*Jexamunde_FamilyMoment*", 0x56CC0480u},
    {&LairHelpers::isFifthHeroPresent, "*UlveyDorsk_FamilyMoment*", 0x0AB87E36u},
};
// The four allies, who always attend.
inline constexpr FamilyMoment kFamilyAllies[] = {
    {nullptr, "*Ilvra_FamilyMoment*", 0x5A9A572Du},
    {nullptr, "*Kettlejaw_FamilyMoment*", 0x83114770u},
    {nullptr, "*Hulvo_FamilyMoment*", 0x65B63104u},
    {nullptr, "*Orrisk_FamilyMoment*", 0xD0A5F950u},
};

} // namespace Kiv::Solvane::LairFamilyScenes
