#pragma once
// The Docks boss room, "Rogue_Zorva": the heroes arrive, a hidden guide
// target leads them across the islands, and once they cross to the boss
// island Zorva is summoned in the variant the player's progress chooses
// (Kunai, Flame, or in hard mode the gauntlet with its adds). The flow
// plays the fight's lines, starts the fight and the boss bar, answers the
// boss's barks, enrages and requests, and at the victory counts the
// statistics by variant, slows time, lets the boss teleport out, brings in
// Orrisk after the first victory and, with the mode's post-fight flag,
// opens the exit portal. The island exits and the adds are level logics
// of their own, linked here and built later.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CBuff;
class CLevelLogic;
struct DefinitionListNode;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::ZorvaEncounter {

constexpr const char* kName = "Rogue_Zorva";

constexpr const char* kBossActor = "*Boss_Zorva*";
constexpr const char* kGuideActor = "*TutorialDummy*";
constexpr const char* kOrriskActor = "*Orrisk*";
constexpr const char* kSoldierActor = "*ThornSoldier_Sword*";
constexpr const char* kNibbotActor = "*Nibbots*";

// The banners the fight asks for by name: the fight start in a hard room,
// with the Flame or the Kunai variant, and the shadow phase.
constexpr const char* kAnnouncementHard = "Zorva_Hard";
constexpr const char* kAnnouncementMystic = "Zorva_Mystic";
constexpr const char* kAnnouncementBase = "Zorva_Base";
constexpr const char* kAnnouncementShadow = "Zorva_Shadow";

// Locators, groups and tracked sets.
constexpr uint32_t kGuideTarget = 0xa752c049;
constexpr uint32_t kBossSpawn = 0xb9662bcc;
constexpr uint32_t kOrriskSpawnGroup = 0x5ffdadb3;
constexpr uint32_t kRoomNpcSet = 0x303f7eb2;
constexpr uint32_t kSetZorva = Kiv::Base::hashFnv1a("zorva");
constexpr uint32_t kSetZorvaBoss = Kiv::Base::hashFnv1a("zorva_boss");
constexpr uint32_t kSetPointer = Kiv::Base::hashFnv1a("Zorva_PointerThing");
constexpr uint32_t kSetOrrisk = Kiv::Base::hashFnv1a("orrisk");

// The instance's variables: 0 before the summons, 1 during the intro, 2
// from the fight start; 1 after the victory.
constexpr uint32_t kIntroPending = 0x2314ba27;
constexpr uint32_t kDefeated = 0xc79cea26;
// Level variables.
constexpr uint32_t kGuideActive = 0x05d15f99;
constexpr uint32_t kFlameVariant = 0xe2cc9377;

// Events.
constexpr uint32_t kGuideStart = 0x3e87dddc;
constexpr uint32_t kIslandCrossed = 0x7f39d712;
constexpr uint32_t kBossArrives = 0x6f4af82f;
constexpr uint32_t kDialogueDone = 0x736623f2;
constexpr uint32_t kDied = 0x1afe2dce;
constexpr uint32_t kTeleportedOut = 0x04ecd735;
constexpr uint32_t kShadowPhase = 0x00d9d63b;
constexpr uint32_t kEnrageSlowMotion = 0xb33c81eb;
constexpr uint32_t kHardEnrageSlowMotion = 0xf008e42e;
constexpr uint32_t kSpawnThornSoldiers = 0x5c52dc07;
constexpr uint32_t kSpawnNibbots = 0x5d52dd9a;
constexpr uint32_t kEnrageCinematicDone = 0x2fb09909;
constexpr uint32_t kFightStart = 0x43e3464b; // the buff event on the boss

// Events raised for the room's other logics.
constexpr uint32_t kBossCinematicStart = 0x5298aa8f;
constexpr uint32_t kNarrativePauseOff = 0x9a3482ec;
constexpr uint32_t kBossEncounterStart = 0x8593076d;
constexpr uint32_t kBossFightBegins = 0xf41bb8f5;
constexpr uint32_t kAllEnemiesDefeated = 0x21bbedbc;
constexpr uint32_t kBossPostFight = 0x747d18ad;

// The hard-mode adds: the boss's two requests, each answered with one
// spawn of the flame-dagger profile around the tracked players, and the
// clean-up the adds' logic raises on itself at the victory, sending every
// enemy away before it ends.
constexpr const char* kAddsLogic = "Rogue_EncounterBuilder_Zorva_SpawnAdds";
constexpr uint32_t kInitialAdds = Kiv::Base::hashFnv1a("HardZorva_InitialAdds");
constexpr uint32_t kFinalAdds = Kiv::Base::hashFnv1a("HardZorva_FinalAdds");
constexpr uint32_t kAddsCleanup = 0x1929843c;
constexpr const char* kAddsProfile = "*Profile_Thornkeep_Daggers_Flame*";

// The dialogue lines.
constexpr uint32_t kLineArrival = 0x1bca15e7;
constexpr uint32_t kLineSummon = 0xb9662bcc;
constexpr uint32_t kLineIntro = 0x3e7bb71f;
constexpr uint32_t kLineDeath = Kiv::Base::hashFnv1a("Boss_Zorva_Death");
constexpr uint32_t kLineTeleportOut = 0x5ce03a1e;
constexpr uint32_t kLineOrriskArrival = 0xa59b0c27;
constexpr uint32_t kLineEnrage = 0x29996284;

// The barks and the lines they play, in the order of their callbacks.
struct Bark {
    uint32_t mEvent;
    uint32_t mLine;
};
constexpr Bark kBarks[] = {
    {0xc2e5c0de, 0x26af0f52}, {0xa8adf2de, kLineEnrage}, {0xef9d2b1d, 0xb09e5799},
    {0x1c8a1b27, 0x0a67fd35}, {0x8bbae2e2, 0x3de2fe7e},
};

// Narrative flags: hard mode, the fight start, the victory.
constexpr int32_t kFlagHardMode = 29;
constexpr int32_t kFlagFightStart = 2;
constexpr int32_t kFlagVictory = 3;

// Player statistics.
constexpr uint32_t kStatBossKills = 8;
constexpr uint32_t kStatHasSeenEnrage = 17;
constexpr uint32_t kStatReached = 62;
constexpr uint32_t kStatVictoryKunai = 63;
constexpr uint32_t kStatVictoryFlame = 64;
constexpr uint32_t kStatVictoryShadowHard = 65;
constexpr uint32_t kStatVictoryAny = 189;
constexpr uint32_t kStatDefeatBossAny = 216;
constexpr uint32_t kStatReachedFlame = 228;
constexpr uint32_t kStatVictoryGauntletHard = 237;

// The HUD elements shown once the heroes may move, in order.
constexpr int32_t kHudElements[] = {4, 2, 3, 5, 1, 19, 18};

// The player's lifetime boss kills of Zorva round to 1: this room's
// victory was the first.
bool isFirstVictory();
// The hard-mode adds' logic: each request one spawn request, the victory
// its clean-up.
void buildSpawnAdds(Kiv::Gameplay::CLevelLogic* logic);

void build(Kiv::Gameplay::CLevelLogic* logic);
// The unit's level logics, in link order.
std::span<const Kiv::Gameplay::DefinitionListNode> links();

// ---- the island exits and Orrisk ----------------------------------------------------
// An actor entering an exit volume locks every hero out for 0.8 s and gives
// each the exit buff, which leaps the bearer to its own landing spot on the
// next island: the first exit to island 1 while the guide is active (with
// the mid camera), else to island 2; the second to island 2, raising the
// crossing once while the guide is active. The second exit also returns a
// hero ready late in room state 2 or 3, and every hero at Zorva's death.
constexpr const char* kIsland1ExitBuff = "Buff_Zorva_Island1_Exit";
constexpr const char* kIsland2ExitBuff = "Buff_Zorva_Island2_Exit";
constexpr const char* kLeapAbility = "Vonnel_CinematicLeap";
constexpr int32_t kBossRoomType = 6;
constexpr float kLockOutSeconds = 0.8f;
constexpr float kLateReturnDelay = 2.4f;
constexpr const char* kExitLockOuts[] = {"Buff_HideHeroIndicator",          "Buff_HidePlaque_Duration",
                                         "Buff_PlayerFacing_DisableDash",    "Buff_PlayerFacing_DisableSpecial",
                                         "Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableTool"};
// The heroes' lifetime buffs in the order the exit buffs test them, and
// each one's landing locator on the two islands (Kettlejaw shares
// UlveyDorsk's on island 1 and Jexamunde's on island 2).
constexpr const char* kLifetimeBuffs[] = {"Buff_Jexamunde_LifetimeBuff",  "Buff_Zevrakin_LifetimeBuff",
                                          "Buff_Yuskavarin_LifetimeBuff", "Buff_Praxton_LifetimeBuff",
                                          "Buff_UlveyDorsk_LifetimeBuff", "Buff_Kettlejaw_LifetimeBuff"};
constexpr uint32_t kIsland1Landings[] = {0x829ba11c, 0x6555ace8, 0xd726cdc6, 0xe43cdcb9, 0x11622816, 0x11622816};
constexpr uint32_t kIsland2Landings[] = {0x2a984caf, 0x7b493265, 0x4354ad03, 0x90324366, 0xedb1f6d7, 0x2a984caf};

// The landing locator's ground point; with the exit buff its x and z are
// kept in the buff, and a missing locator answers what the buff kept (0
// when nothing was).
Kiv::Math::Vector3 landingTarget(Kiv::Gameplay::CBuff* exitBuff, uint32_t landing);
// The current room-sequence entry is a boss room.
bool isBossRoom();
void buildIslandExit1(Kiv::Gameplay::CLevelLogic* logic);
void buildIslandExit2(Kiv::Gameplay::CLevelLogic* logic);
struct IslandLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
};
IslandLinks islandLinks();

} // namespace Kiv::Solvane::ZorvaEncounter
