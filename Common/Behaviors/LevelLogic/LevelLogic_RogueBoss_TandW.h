#pragma once
// The Streets boss room, "Rogue_TazloAndWendolvast": the two-boss fight of
// Tazlo and Wendolvast from the intro to the victory. It spawns both bosses
// and the shield generators, plays the fight's lines, starts the fight and
// the boss bars, ends the first phase once when a boss is injured (the
// barricade, the shot at the shield generators and the departure to the
// final room, each step waiting for both bosses), answers the bosses'
// barks, and when both are dead runs the victory: statistics, slow motion,
// victory music, the teleport-out and, with the mode's post-fight flag,
// the opening of the exit portal. The room's sections, gauntlet and walls
// are level logics of their own, linked here and built later.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CLevelLogic;
struct DefinitionListNode;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::TandWEncounter {

constexpr const char* kName = "Rogue_TazloAndWendolvast";

// The banners of the fight start, in a hard room and in any other.
constexpr const char* kAnnouncementHard = "TazloWendolvast_Hard";
constexpr const char* kAnnouncementBase = "TazloWendolvast_Base";

constexpr const char* kTazloActor = "*Tazlo*";
constexpr const char* kWendolvastActor = "*Wendolvast*";
constexpr const char* kShieldIndestructible = "*Nibbots_ShieldGenerator_Indestructible*";
constexpr const char* kShield = "*Nibbots_ShieldGenerator*";
constexpr const char* kSecondTriggerActor = "*GenericTandWSecondNibbotTriggerActor*";
constexpr const char* kThirdTriggerActor = "*GenericTandWThirdNibbotTriggerActor*";

// Locators and groups of the room.
constexpr uint32_t kTazloSpawn = 0xef5c4696;
constexpr uint32_t kWendolvastSpawn = 0xdc879e41;
constexpr uint32_t kFixedShieldGroup = 0x1de9c490;
constexpr uint32_t kShieldSpotFirst = 0x91a4a485;
constexpr uint32_t kShieldSpotSecond = 0xe120db99;

// Tracked sets.
constexpr uint32_t kSetTazlo = Kiv::Base::hashFnv1a("Tazlo");
constexpr uint32_t kSetWendolvast = Kiv::Base::hashFnv1a("Wendolvast");
constexpr uint32_t kSetShieldPhase1 = Kiv::Base::hashFnv1a("Boss_NibbotShield_Phase1");
constexpr uint32_t kSetShieldPhase2First = Kiv::Base::hashFnv1a("Boss_NibbotShield_Phase2_First");
constexpr uint32_t kSetShieldPhase2Second = Kiv::Base::hashFnv1a("Boss_NibbotShield_Phase2_Second");
constexpr uint32_t kSetShieldPhase3 = Kiv::Base::hashFnv1a("Boss_NibbotShield_Phase3");
constexpr uint32_t kSetSecondTrigger = Kiv::Base::hashFnv1a("NibbotShield_Second_Trigger");
constexpr uint32_t kSetThirdTrigger = Kiv::Base::hashFnv1a("NibbotShield_Third_Trigger");

// The instance's variables.
constexpr uint32_t kPhaseTwoStarted = 0x04a80cc4;
constexpr uint32_t kIntroPending = 0x2314ba27;
constexpr uint32_t kDefeated = 0xc79cea26;
// Level variables.
constexpr uint32_t kTazloDead = 0x222befc3;
constexpr uint32_t kWendolvastDead = 0x40f8ea30;

// Events; the six per-boss events share their keys with the flags they set.
constexpr uint32_t kIntroDialogueDone = 0xe6183d38;
constexpr uint32_t kDialogueDone = 0xe019a1cd;
constexpr uint32_t kTazloInjured = Kiv::Base::hashFnv1a("CompletePhase1_TazloInjured");
constexpr uint32_t kWendolvastInjured = Kiv::Base::hashFnv1a("CompletePhase1_WendolvastInjured");
constexpr uint32_t kStartPhaseTwo = 0x3ec30ea5;
constexpr uint32_t kTazloAtBarricade = 0x50187b6e;
constexpr uint32_t kWendolvastAtBarricade = 0x91a191cf;
constexpr uint32_t kBothAtBarricade = 0x8d396b7f;
constexpr uint32_t kTazloStunDone = 0x6c8d4145;
constexpr uint32_t kShieldShotHit = 0x870dea82;
constexpr uint32_t kShieldShotDone = 0x272f16db;
constexpr uint32_t kBothReadyToDepart = 0xe298b3a3;
constexpr uint32_t kTazloReadyToDepart = 0x326fad71;
constexpr uint32_t kWendolvastReadyToDepart = 0x685d3295;
constexpr uint32_t kTazloInFinalRoom = 0x1a7e3dc8;
constexpr uint32_t kWendolvastInFinalRoom = 0xeb55dff5;
constexpr uint32_t kBothInFinalRoom = 0xdfa093a9;
constexpr uint32_t kTazloDied = 0x511af6b4;
constexpr uint32_t kWendolvastDied = 0x468a20c9;
constexpr uint32_t kBothDefeated = 0xa8cd6ca3;

// Events raised for the room's other logics.
constexpr uint32_t kBossCinematicStart = 0x5298aa8f;
constexpr uint32_t kNarrativePauseOn = 0x4f10c4ad;
constexpr uint32_t kNarrativePauseOff = 0x9a3482ec;
constexpr uint32_t kBossEncounterStart = 0x8593076d;
constexpr uint32_t kBossFightBegins = 0xf41bb8f5;
constexpr uint32_t kBossPostFight = 0x747d18ad;
constexpr uint32_t kAllEnemiesDefeated = 0x21bbedbc;
constexpr uint32_t kElectricSlideStop = 0x3f5047ba;

// The dialogue lines.
constexpr uint32_t kLineIntro = 0x062d9a22;
constexpr uint32_t kLineFightStart = 0xddec981b;
constexpr uint32_t kLineTazloInjured = 0x19dfc9d4;
constexpr uint32_t kLineWendolvastInjured = 0xfb266fcf;
constexpr uint32_t kLineAtBarricade = 0x6021d662;
constexpr uint32_t kLineInFinalRoom = 0x2009cd96;
constexpr uint32_t kLineTazloFallsFirst = 0x81c333f4;
constexpr uint32_t kLineWendolvastFallsFirst = 0x32d16197;
constexpr uint32_t kLineTazloFallsLast = 0x0c4a80b2;
constexpr uint32_t kLineWendolvastFallsLast = 0xa49cb6bf;
constexpr uint32_t kLineVictory = 0x1c643a15;

// The barks and the lines they play, in the order of their callbacks.
struct Bark {
    uint32_t mEvent;
    uint32_t mLine;
};
constexpr Bark kBarks[] = {
    {0x9da56640, 0x14c1bd93}, {0x3c28e799, 0xe31466d0}, {0x61009c83, 0x24026134}, {0xa1a0d7f0, 0x7b06131e},
    {0x7e69d77e, 0x19e2e843}, {0x79a0c18f, 0x833606f6}, {0xedae850d, 0x6a58513f},
};

// Narrative flags: hard mode, the fight start, the victory.
constexpr int32_t kFlagHardMode = 31;
constexpr int32_t kFlagFightStart = 6;
constexpr int32_t kFlagVictory = 7;

// Player statistics.
constexpr uint32_t kStatHasSeenEnrage = 17;
constexpr uint32_t kStatReached = 66;
constexpr uint32_t kStatVictory = 67;
constexpr uint32_t kStatVictoryHard = 68;
constexpr uint32_t kStatVictoryAny = 190;
constexpr uint32_t kStatDefeatBossAny = 216;

// Where Wendolvast's shot at the shield generators aims.
constexpr float kShieldShotPoint[3] = {-340.9f, 0.0f, -208.0f};

void build(Kiv::Gameplay::CLevelLogic* logic);
// The unit's level logics, in link order.
std::span<const Kiv::Gameplay::DefinitionListNode> links();

} // namespace Kiv::Solvane::TandWEncounter

// The room's sections: the entries of section 2 and of the last room (each
// acting once, at the first hero), the two shield-generator dialogue
// triggers, the teleporters into and out of the gauntlet and the gauntlet
// itself, a timed stream of suppressors counted down to the second
// teleporter. Only a hero entering a volume sets anything off.
namespace Kiv::Solvane::TandWEncounter::Sections {

constexpr uint32_t kEntryTriggered = 0xd8bcfea6;
constexpr uint32_t kSectionEntered = 0x02ff512b;
constexpr uint32_t kFinalSectionEntered = 0x03ff52be;
constexpr uint32_t kLineElectricWalls = 0x500e43e0;
constexpr uint32_t kLineLastRoom = 0xa241f012;
constexpr uint32_t kLineSecondShield = 0x95da96cc;
constexpr uint32_t kLineThirdShield = 0x96da985f;
constexpr uint32_t kOilGroup = 0xecbc804c;
constexpr uint32_t kChargeGroup = 0x4e1474f3;
constexpr uint32_t kPortalBSpot = 0x4ee9e2cc;
constexpr uint32_t kGauntletCounter = 0xa2d35e1d;
constexpr uint32_t kGauntletCounterLimit = 0x77d317e1;
constexpr uint32_t kGauntletSpawned = 0xc7722109;
constexpr uint32_t kGauntletTotal = 0x5b912bcf;
constexpr uint32_t kGauntletKilled = 0xe486f920;
constexpr uint32_t kGauntletMonsterDied = 0x6ceeacc5;
constexpr uint32_t kStartGauntlet = Kiv::Base::hashFnv1a("Boss_TandW_StartGauntlet");
constexpr uint32_t kPhaseThreeAbility = 0xc55cab3b;
constexpr uint32_t kSetPortalA = Kiv::Base::hashFnv1a("PortalA");
constexpr uint32_t kSetPortalB = Kiv::Base::hashFnv1a("PortalB");
constexpr float kGauntletInterval = 4.5f;
constexpr const char* kMonsterTracker = "Buff_Gauntlet_MonsterTracker";

void buildGauntletEntry1(Kiv::Gameplay::CLevelLogic* logic);
void buildGauntletEntry2(Kiv::Gameplay::CLevelLogic* logic);
void buildLastRoomEntry(Kiv::Gameplay::CLevelLogic* logic);
void buildSecondShieldTrigger(Kiv::Gameplay::CLevelLogic* logic);
void buildThirdShieldTrigger(Kiv::Gameplay::CLevelLogic* logic);
void buildTeleportA(Kiv::Gameplay::CLevelLogic* logic);
void buildTeleportB(Kiv::Gameplay::CLevelLogic* logic);
void buildGauntlet(Kiv::Gameplay::CLevelLogic* logic);
std::span<const Kiv::Gameplay::BuffDefinitionRecord> buffLinks();

} // namespace Kiv::Solvane::TandWEncounter::Sections

// The six electric walls of the room, A to F, and the two sequencers that
// light them at random while the fight runs. A strip spawns effect actors
// on its wall's centre locators (the wall, intangible, invulnerable and
// without plaque) and on its segment locators, then stays idle; the
// sequencers tick on a timer until "ElectricSlideStop" and start strips
// under the level, so strips outlive them.
namespace Kiv::Solvane::TandWEncounter::ElectricWalls {

struct Wall {
    const char* mpCentreGroup;
    const char* mpSegmentGroup;
};
constexpr Wall kWalls[] = {
    {"Streets_Boss_Room_WallA_CenterLocator", "Streets_Boss_Room_WallA_ElectricWall"},
    {"Streets_Boss_Room_WallB_CenterLocator", "Streets_Boss_Room_WallB_ElectricWall"},
    {"Streets_Boss_Room_WallC_CenterLocator", "Streets_Boss_Room_WallC_ElectricWall"},
    {"Streets_Boss_Room_WallD_CenterLocator", "Streets_Boss_Room_WallD_ElectricWall"},
    {"Streets_Boss_Room_WallE_CenterLocator", "Streets_Boss_Room_WallE_ElectricWall"},
    {"Streets_Boss_Room_WallF_CenterLocator", "Streets_Boss_Room_WallF_ElectricWall"},
};
constexpr const char* kMiddleStrips[] = {"Boss_TandW_ElectricSlide_StripB", "Boss_TandW_ElectricSlide_StripC",
                                         "Boss_TandW_ElectricSlide_StripD", "Boss_TandW_ElectricSlide_StripE"};
constexpr const char* kOuterStrips[] = {"Boss_TandW_ElectricSlide_StripA_AfterDelay",
                                        "Boss_TandW_ElectricSlide_StripF_AfterDelay"};
constexpr const char* kWallBuff = "Buff_Boss_TW_HardMode_ElectricWall";
constexpr const char* kSegmentBuff = "Buff_Boss_TW_HardMode_ElectricWall_Segment";
constexpr uint32_t kInvulnerableTag = Kiv::Base::hashFnv1a("TandW_ElectricSlide_StripBase");
constexpr float kInterval = 13.8f;
constexpr float kHardModeInterval = 10.8f;
constexpr float kFirstDelay = 1.0f;
constexpr float kStripWait = 6.0f;
constexpr uint32_t kNoOuterStrip = 2;

// The middle strip of a draw (0 to 3, B to E), and the hard-mode outer
// choice (0 A, 1 F, kNoOuterStrip none): the draw's pick of A or F moves
// one on when it equals the middle index.
uint32_t middlePick(int32_t draw);
uint32_t outerPick(uint32_t middle, int32_t draw);

// The strip of the wall (0 to 5); with `waitFirst` the list begins with a
// 6 s delay.
void buildStrip(Kiv::Gameplay::CLevelLogic* logic, uint32_t wall, bool waitFirst);
template <uint32_t Wall>
void buildStripOf(Kiv::Gameplay::CLevelLogic* logic)
{
    buildStrip(logic, Wall, false);
}
void buildSequencer(Kiv::Gameplay::CLevelLogic* logic);
void buildHardModeSequencer(Kiv::Gameplay::CLevelLogic* logic);

} // namespace Kiv::Solvane::TandWEncounter::ElectricWalls
