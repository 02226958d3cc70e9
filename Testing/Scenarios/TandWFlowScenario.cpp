// The two-boss encounter's flow in the Streets boss room on the shipped
// data, on a host with one remote peer: the world started in the host's
// role with the build's records, the shipped Streets mode, the markers of
// the shipped Streets level where it places them, the mode's narrative
// control (which locks and releases the fighters on the flow's narrative
// events) and two heroes (Zevrakin, the host's local player, and Praxton).
// "Rogue_TazloAndWendolvast" is started as the room's encounter starts it,
// seed 1. The room has no response documents, so every line goes on
// through its played-nothing event. The intro, the layout and the fight
// start with the bars 4 s later; a hero's hit takes each boss to 15 % of
// his health and his tree reports the injury (both lines, one transition);
// the runs to the barricade, the stunned act, the shot at the shield
// generators and the departure to the final room, each awaited from the
// boss's ability and raised by the driver only when the ability did not
// raise it; then the deaths (Tazlo first), raised by the driver as the
// bosses' death abilities raise them (both stay undying and invulnerable
// until the last room's entry, a logic of the room's sections), the
// victory and the post-fight step. Whenever the flow's
// state changes: its own and the level's variables, the tracked sets, the
// live bosses and shield generators, the narrative flags, each boss's
// health and buffs, the first hero's buffs and fight statistics; the
// events as they are heard, the simulation speed as it changes and every
// frame the peer is sent, in hex. The replay feeds the frames to a client
// world, which ends with the host's replicated variables (the deaths and
// the exit) and sends nothing.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/BossFlowDriver.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/LevelStart.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/ShippedLevelLocators.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;
namespace T = Kiv::Solvane::TandWEncounter;
using Kiv::Base::hashFnv1a;
using BossFight::actorsOf;
using BossFight::bearersOf;
using BossFight::lastMember;
using BossFight::own;
using BossFight::profileBit;
using BossFight::setSize;
using S::Testing::RogueFlowWorld;

constexpr char kLevelUrl[] = "build://Levels/Streets.level";
constexpr char kLevelName[] = "Level_Streets";

const BossFlow::NamedEvent kEvents[] = {
    {T::kIntroDialogueDone, "TandW_IntroDialogueDone"},
    {T::kDialogueDone, "TandW_DialogueDone"},
    {T::kTazloInjured, "CompletePhase1_TazloInjured"},
    {T::kWendolvastInjured, "CompletePhase1_WendolvastInjured"},
    {T::kStartPhaseTwo, "TandW_StartPhaseTwo"},
    {T::kTazloAtBarricade, "TandW_TazloAtBarricade"},
    {T::kWendolvastAtBarricade, "TandW_WendolvastAtBarricade"},
    {T::kBothAtBarricade, "TandW_BothAtBarricade"},
    {T::kTazloStunDone, "TandW_TazloStunDone"},
    {T::kShieldShotHit, "TandW_ShieldShotHit"},
    {T::kShieldShotDone, "TandW_ShieldShotDone"},
    {T::kBothReadyToDepart, "TandW_BothReadyToDepart"},
    {T::kTazloInFinalRoom, "TandW_TazloInFinalRoom"},
    {T::kWendolvastInFinalRoom, "TandW_WendolvastInFinalRoom"},
    {T::kBothInFinalRoom, "TandW_BothInFinalRoom"},
    {T::kBarks[0].mEvent, "TandW_BarkTazloPowerSlide"},
    {T::kBarks[1].mEvent, "TandW_BarkTazloChase"},
    {T::kBarks[2].mEvent, "TandW_BarkTazloOilSpill"},
    {T::kBarks[3].mEvent, "TandW_BarkWendolvastPowerBounce"},
    {T::kBarks[4].mEvent, "TandW_BarkWendolvastMinigun"},
    {T::kBarks[5].mEvent, "TandW_BarkWendolvastFireBarrage"},
    {T::kBarks[6].mEvent, "TandW_BarkWendolvastBigShot"},
    {T::kTazloDied, "TandW_TazloDied"},
    {T::kWendolvastDied, "TandW_WendolvastDied"},
    {T::kBothDefeated, "TandW_BothDefeated"},
    {T::kBossCinematicStart, "Boss_CinematicStart"},
    {T::kNarrativePauseOn, "NarrativePause_On"},
    {T::kNarrativePauseOff, "NarrativePause_Off"},
    {T::kBossEncounterStart, "BossEncounterStart"},
    {T::kBossFightBegins, "Boss_FightBegins"},
    {T::kBossPostFight, "Boss_PostFight"},
    {T::kAllEnemiesDefeated, "AllEnemiesDefeated"},
    {T::kElectricSlideStop, "ElectricSlideStop"},
    {T::Sections::kSectionEntered, "SectionEntered"},
    {T::Sections::kFinalSectionEntered, "FinalSectionEntered"},
    {T::Sections::kGauntletMonsterDied, "TandW_GauntletMonsterDied"},
};

// The first hero's statistics the fight counts (lifetime totals).
struct Stat {
    uint32_t mId;
    uint32_t mKey;
    const char* mpName;
};
const Stat kStats[] = {{T::kStatReached, 0, "reached"},
                       {T::kStatVictory, 0, "victory"},
                       {T::kStatVictoryHard, 0, "victory_hard"},
                       {T::kStatVictoryAny, 0, "victory_any"},
                       {T::kStatDefeatBossAny, 0, "defeat_boss_any"},
                       {T::kStatHasSeenEnrage, hashFnv1a(T::kTazloActor), "seen_enrage_tazlo"},
                       {T::kStatHasSeenEnrage, hashFnv1a(T::kWendolvastActor), "seen_enrage_wendolvast"}};

// A fresh profile: no narrative flags, none of the fight's statistics.
void clearProfile()
{
    if (S::GameStateRecord* record = S::GameStateRecord::instance()) {
        std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
        for (const Stat& stat : kStats)
            record->mLifetime.mStats.setValue(stat.mId, stat.mKey, 0.0f);
    }
}

// The two heroes by the boss room's entry, made as the session makes its
// players' heroes.
const char* const kHeroes[2] = {"*Zevrakin*", "*Praxton*"};
std::array<G::CActor*, 2> addHeroes()
{
    std::array<G::CActor*, 2> heroes{};
    for (size_t i = 0; i < heroes.size(); ++i) {
        heroes[i] = BossFlow::spawnHero(kHeroes[i], {148.0f + float(i) * 4.0f, 0.0f, 140.0f}, {0.0f, 0.0f, 1.0f});
        if (!heroes[i])
            return {};
    }
    return heroes;
}

// What the watch names.
const char* const kVariables[] = {"kRogueVar_BossRoom_CanOpenExitPortal"};
const KeyedName kKeyedVariables[] = {{T::kTazloDead, "TandW_TazloDead"},
                                     {T::kWendolvastDead, "TandW_WendolvastDead"},
                                     {S::SloMo::kRogueVar_SloMoActive, "kRogueVar_SloMoActive"},
                                     {S::RoguePortals::kRogueVar_NarrativePaused, "kRogueVar_NarrativePaused"}};
const char* const kAnnouncements[] = {"TazloWendolvast_Hard", "TazloWendolvast_Base"};
const char* const kActors[] = {T::kTazloActor,        T::kWendolvastActor,       T::kShieldIndestructible,
                               T::kShield,             T::kSecondTriggerActor,    T::kThirdTriggerActor,
                               "*GenericMover*",       "*GenericEffectsLocator*", "*Zevrakin*",
                               "*Praxton*"};
const LevelLogicNames kNames{kVariables, kKeyedVariables, kAnnouncements, kActors};

// The buffs of the flow a boss's line shows, when he carries them.
const char* const kFlowBuffs[] = {"Buff_Boss",
                                  "Buff_Undying",
                                  "Buff_LockMovement",
                                  "Buff_Cinematic_LockActor",
                                  "Buff_Invulnerability",
                                  "Buff_Boss_TW_HardMode",
                                  "Buff_Phase1_TWFight",
                                  "Buff_Phase1_TWFight_WaitForHealthBar",
                                  "Buff_Phase2_TWFight",
                                  "Buff_Phase3_TWFight",
                                  "Buff_Boss_Movement_Lock",
                                  "Buff_Boss_Abilities_Lock",
                                  "Buff_BossFacing_Stun",
                                  "Buff_EveryoneLookAtMe",
                                  "Buff_Boss_Tazlo_FriendDead",
                                  "Buff_Boss_Wendolvast_FriendDead",
                                  "Buff_Boss_Narrative_TeleportOut"};

std::string bossText(const char* name, uint32_t set)
{
    G::CActor* boss = lastMember(set);
    if (!boss)
        return std::string("\n  ") + name + " none";
    const Kiv::Math::Vector3 at = boss->getPosition();
    char line[160];
    std::snprintf(line, sizeof line, "\n  %s health %.1f of %.1f at (%.1f, %.1f):", name,
                  double(G::getAttributeVector(boss, 0).x), double(G::getAttributeVector(boss, 1).x), double(at.x),
                  double(at.z));
    std::string text = line;
    const G::CBuffSet* buffs = G::findBuffSet(boss);
    for (const char* buff : kFlowBuffs)
        if (buffs && buffs->hasBuff(hashFnv1a(buff)))
            text += std::string(" ") + buff;
    return text;
}

// The flow's state as the trace shows it: the first hero's statistics as
// this run's and the lifetime's counts.
std::string stateText(G::WeakHandle& logic, G::CActor* hero)
{
    char line[640];
    std::snprintf(line, sizeof line,
                  "intro %d phase two %d defeated %d; barricade %d/%d ready %d/%d final room %d/%d; sets Tazlo %u "
                  "Wendolvast %u phase1 %u phase2 %u/%u phase3 %u triggers %u/%u; actors Tazlo %u Wendolvast %u "
                  "indestructible %u shields %u; flags hard %d start %d victory %d",
                  own(logic, T::kIntroPending), own(logic, T::kPhaseTwoStarted), own(logic, T::kDefeated),
                  own(logic, T::kTazloAtBarricade), own(logic, T::kWendolvastAtBarricade),
                  own(logic, T::kTazloReadyToDepart), own(logic, T::kWendolvastReadyToDepart),
                  own(logic, T::kTazloInFinalRoom), own(logic, T::kWendolvastInFinalRoom), setSize(T::kSetTazlo),
                  setSize(T::kSetWendolvast), setSize(T::kSetShieldPhase1), setSize(T::kSetShieldPhase2First),
                  setSize(T::kSetShieldPhase2Second), setSize(T::kSetShieldPhase3), setSize(T::kSetSecondTrigger),
                  setSize(T::kSetThirdTrigger), actorsOf(T::kTazloActor), actorsOf(T::kWendolvastActor),
                  actorsOf(T::kShieldIndestructible), actorsOf(T::kShield), profileBit(T::kFlagHardMode),
                  profileBit(T::kFlagFightStart), profileBit(T::kFlagVictory));
    std::string text = line;
    text += bossText("Tazlo", T::kSetTazlo) + bossText("Wendolvast", T::kSetWendolvast);
    text += "\n  hero 1 stats (run/lifetime):";
    const S::CPlayerInfo* info = S::PlayerInfo::getOrCreate(hero);
    for (const Stat& stat : kStats) {
        char value[80];
        std::snprintf(value, sizeof value, " %s %.0f/%.0f", stat.mpName,
                      info ? double(info->mRunStats.getValue(stat.mId, stat.mKey)) : -1.0,
                      info ? double(info->mLifetimeStats.getValue(stat.mId, stat.mKey)) : -1.0);
        text += value;
    }
    return text;
}

// A hero's hit that leaves the boss 15 % of his maximum health.
void woundBoss(ScenarioTrace& trace, G::CActor* hero, uint32_t set, const char* name)
{
    G::CActor* boss = lastMember(set);
    if (!boss) {
        trace.line("  no %s to hit", name);
        return;
    }
    S::DamageHit blow;
    blow.mpAttacker = hero;
    blow.mpVictim = boss;
    blow.mValue = G::getAttributeVector(boss, 0).x - 0.15f * G::getAttributeVector(boss, 1).x;
    const S::DamageOutcome outcome = S::dealDamage(blow);
    trace.line("  a hero hits %s for %.1f: dealt %.1f", name, double(blow.mValue), double(outcome.mRecord.amount()));
}

void startWorld(RogueFlowWorld& flow)
{
    G::foldBuffDefinitions();
    flow.sessionOnLevel();
}

// The room's later sections as a hero crosses them: each volume of the
// shipped level (named after the logic it runs) and the spot inside it where
// the heroes stand when the first of them enters.
struct Volume {
    const char* mpLogic;
    Kiv::Math::Vector3 mAt;
};
const Volume kGauntletEntry1{"Boss_Bounds_Gauntlet_Entry_1", {171.0f, 0.0f, 150.0f}};
const Volume kGauntletEntry2{"Boss_Bounds_Gauntlet_Entry_2", {174.0f, 0.0f, 150.0f}};
const Volume kTeleportA{"Boss_TandW_TeleportTriggerA", {176.0f, 0.0f, 150.0f}};
const Volume kLastRoomEntry{"Boss_Bounds_LastRoom_Entry_1", {205.0f, 0.0f, 150.0f}};

// The actors of the room that are neither fighters the sections count
// apart nor markers: the adds the entries call.
uint32_t addsAlive()
{
    const uint32_t apart[] = {hashFnv1a(T::kTazloActor),
                              hashFnv1a(T::kWendolvastActor),
                              hashFnv1a(T::kShieldIndestructible),
                              hashFnv1a(T::kShield),
                              hashFnv1a(T::kSecondTriggerActor),
                              hashFnv1a(T::kThirdTriggerActor),
                              hashFnv1a("*GenericEffectsLocator*"),
                              hashFnv1a("*GenericMover*"),
                              hashFnv1a("*Nibbots_Suppressor*"),
                              hashFnv1a("*Boss_TandW_TeleportTriggerB*"),
                              hashFnv1a("*Boss_Tazlo_OilSpill_Container_Gauntlet*"),
                              hashFnv1a("*Boss_Wendolvast_ProximityCharge_Gauntlet*")};
    uint32_t count = 0;
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        if (actor.mTeam != 0 || actor.mDefinitionId == 0 ||
            G::getAttributeVector(const_cast<G::CActor*>(&actor), 0).x <= 0.0f)
            return false;
        for (uint32_t id : apart)
            if (actor.mDefinitionId == id)
                return false;
        ++count;
        return false;
    });
    return count;
}

std::string heroText(G::CActor* hero)
{
    if (!hero)
        return " none";
    const Kiv::Math::Vector3 at = hero->getPosition();
    char text[96];
    std::snprintf(text, sizeof text, " health %.1f of %.1f at (%.1f, %.1f)", double(G::getAttributeVector(hero, 0).x),
                  double(G::getAttributeVector(hero, 1).x), double(at.x), double(at.z));
    return text;
}

// The sections' state: each entry's guard, the gauntlet's level variables
// and what it spawned, the walls lit, the teleporter out, the third phase's
// generators, the adds alive and both heroes' health.
std::string sectionsText(RogueFlowWorld& flow, std::array<G::WeakHandle, 3>& entries,
                         const std::array<G::CActor*, 2>& heroes)
{
    namespace X = T::Sections;
    char line[720];
    std::snprintf(line, sizeof line,
                  "\n  sections: entries %d/%d/%d; gauntlet total %d spawned %d killed %d counter %d limit %d; "
                  "suppressors %u hazards %u/%u; walls lit %u segments %u; portal B %u; phase-3 generators %u; "
                  "adds %u",
                  own(entries[0], X::kEntryTriggered), own(entries[1], X::kEntryTriggered),
                  own(entries[2], X::kEntryTriggered), flow.levelInt(X::kGauntletTotal, -1),
                  flow.levelInt(X::kGauntletSpawned, -1), flow.levelInt(X::kGauntletKilled, -1),
                  flow.levelInt(X::kGauntletCounter, -1),
                  flow.levelInt(X::kGauntletCounterLimit, -1), actorsOf("*Nibbots_Suppressor*"),
                  actorsOf("*Boss_Tazlo_OilSpill_Container_Gauntlet*"),
                  actorsOf("*Boss_Wendolvast_ProximityCharge_Gauntlet*"),
                  bearersOf("Buff_Boss_TW_HardMode_ElectricWall"), bearersOf("Buff_Boss_TW_HardMode_ElectricWall_Segment"),
                  setSize(X::kSetPortalB), setSize(T::kSetShieldPhase3), addsAlive());
    return std::string(line) + "\n  heroes:" + heroText(heroes[0]) + ";" + heroText(heroes[1]);
}

} // namespace

void runTandWFlow(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    RogueFlowWorld flow("Streets", 3, S::GameRole::kHost, true);
    if (!flow.ready() || !useShippedChapter(flow.world(), "Streets")) {
        trace.line("world not ready");
        return;
    }
    seedRunDraws(1);
    startWorld(flow);
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "tandw-flow");
    const std::array<G::CActor*, 2> heroes = addHeroes();
    if (!heroes[0]) {
        trace.line("no heroes");
        return;
    }
    BossFlow::listen(flow, kEvents);
    trace.line("the shipped Streets level's %u markers placed; the mode's post-fight flag %s",
               placeShippedLocators(kLevelUrl, kLevelName),
               S::GameModeHelpers::chapterCompletionFlag() ? "set" : "clear");
    flow.instantiate("Rogue_NarrativeControl");
    S::PlayerSlots::assign(heroes[0], 0);
    BossFlow::hostForPeer(heroes[0], heroes[1], peer);
    clearProfile();
    G::WeakHandle logic;
    BossFlow::Clock clock(trace, flow, peer, kNames, [&] { return stateText(logic, heroes[0]); });

    trace.line("Rogue_TazloAndWendolvast starts: the intro, the layout, the fight start and the bars");
    logic = flow.instantiate(T::kName);
    clock.run(10.0f);

    trace.line("phase 1: two heroes' hits in one frame take each boss to 15 %% of his health; their trees report "
               "the injuries (both lines, one transition)");
    woundBoss(trace, heroes[0], T::kSetTazlo, "Tazlo");
    woundBoss(trace, heroes[1], T::kSetWendolvast, "Wendolvast");
    clock.await(T::kTazloInjured, 3.0f, "Tazlo's tree at a fifth of his health", lastMember(T::kSetTazlo));
    clock.await(T::kWendolvastInjured, 3.0f, "Wendolvast's tree at a fifth of his health",
                lastMember(T::kSetWendolvast));
    clock.run(1.0f);

    trace.line("the runs to the barricade");
    clock.await(T::kTazloAtBarricade, 8.0f, "Tazlo_Phase1_End_RunToBarricade", lastMember(T::kSetTazlo));
    clock.await(T::kWendolvastAtBarricade, 8.0f, "Wendolvast_Phase1_End_RunToBarricade",
                lastMember(T::kSetWendolvast));
    trace.line("the stunned act and the shot at the shield generators");
    clock.await(T::kTazloStunDone, 8.0f, "Tazlo_Phase1_End_BeDumb", lastMember(T::kSetTazlo));
    clock.await(T::kShieldShotHit, 8.0f, "Wendolvast_Phase1_End_ShootNibbot", lastMember(T::kSetWendolvast));
    trace.line("the departure to the final room");
    clock.await(T::kTazloInFinalRoom, 20.0f, "Tazlo_Phase1_End_DepartToFinalRoom", lastMember(T::kSetTazlo));
    clock.await(T::kWendolvastInFinalRoom, 20.0f, "Wendolvast_Phase1_End_DepartToFinalRoom",
                lastMember(T::kSetWendolvast));
    clock.run(12.0f);

    // Both stay undying and invulnerable here: the last room's entry, which
    // lifts both, is a logic of the room's sections.
    trace.line("the deaths, Tazlo first");
    trace.line("  %.2f s driver: TandW_TazloDied raised as Boss_Tazlo_Death raises it", clock.now());
    BossFlow::raiseFrom(T::kTazloDied, lastMember(T::kSetTazlo));
    clock.run(2.0f);
    trace.line("  %.2f s driver: TandW_WendolvastDied raised as Boss_Wendolvast_Death raises it", clock.now());
    BossFlow::raiseFrom(T::kWendolvastDied, lastMember(T::kSetWendolvast));
    clock.run(10.0f);

    trace.line("host end state: dead %s/%s exit %s; actors Tazlo %u Wendolvast %u",
               flow.levelText(T::kTazloDead).c_str(), flow.levelText(T::kWendolvastDead).c_str(),
               flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str(), actorsOf(T::kTazloActor),
               actorsOf(T::kWendolvastActor));
    trace.line("peer received %zu packets", peer.count());
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
}

void replayTandWFlow(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Streets", 3, S::GameRole::kClient, true);
        if (!flow.ready() || !useShippedChapter(flow.world(), "Streets")) {
            trace.line("world not ready");
            return;
        }
        startWorld(flow);
        becomeReplayClient();
        G::WeakHandle ownHero;
        S::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        G::setNetworkedSession(true);
        own.feedWithHostClock(
            trace, frames, BossFlow::Clock::kDelta,
            [&] {
                flow.frame(BossFlow::Clock::kDelta);
                G::ActionQueue::flush();
            },
            [&] {
                G::ActionQueue::flush();
                BossFlow::playOnArrival(ownHero, kHeroes[1]);
            });
        G::setNetworkedSession(false);
        trace.line("client end state: dead %s/%s exit %s; actors Tazlo %u Wendolvast %u",
                   flow.levelText(T::kTazloDead).c_str(), flow.levelText(T::kWendolvastDead).c_str(),
                   flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str(), actorsOf(T::kTazloActor),
                   actorsOf(T::kWendolvastActor));
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

namespace {

// A hero's hit for all the actor's health.
void strikeDown(ScenarioTrace& trace, G::CActor* hero, G::CActor* victim, const char* name)
{
    if (!victim) {
        trace.line("  no %s to hit", name);
        return;
    }
    S::DamageHit blow;
    blow.mpAttacker = hero;
    blow.mpVictim = victim;
    blow.mValue = G::getAttributeVector(victim, 0).x;
    const S::DamageOutcome outcome = S::dealDamage(blow);
    trace.line("  a hero hits %s for %.1f: dealt %.1f", name, double(blow.mValue), double(outcome.mRecord.amount()));
}

// The heroes stand inside the volume and the first of them enters it.
void enterVolume(ScenarioTrace& trace, RogueFlowWorld& flow, G::WeakHandle& logic, const Volume& volume,
                 const std::array<G::CActor*, 2>& heroes, double now)
{
    for (size_t i = 0; i < heroes.size(); ++i)
        heroes[i]->setTransformFromFacing({volume.mAt.x, 0.0f, volume.mAt.z + float(i) * 2.0f}, {1.0f, 0.0f, 0.0f});
    if (!logic.resolve())
        logic = flow.instantiate(volume.mpLogic);
    auto* running = G::componentAs<G::CLevelLogic>(logic.resolve());
    trace.line("  %.2f s the heroes at (%.1f, %.1f): hero 1 enters %s%s", now, double(volume.mAt.x),
               double(volume.mAt.z), volume.mpLogic, running ? "" : " (no logic)");
    if (!running)
        return;
    G::LevelEventArgs arguments;
    arguments.mActorA.set(heroes[0]);
    running->fire(G::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, &arguments);
}

// The first hero walks onto a shield generator's dialogue trigger: the
// marker's own volume hears him enter.
void walkTo(ScenarioTrace& trace, const std::array<G::CActor*, 2>& heroes, G::CActor* marker, const char* name,
            double now)
{
    if (!marker) {
        trace.line("  %.2f s no %s", now, name);
        return;
    }
    const Kiv::Math::Vector3 at = marker->getPosition();
    heroes[0]->setTransformFromFacing({at.x, 0.0f, at.z - 1.0f}, {0.0f, 0.0f, 1.0f});
    G::CLevelLogicTriggerVolume* volume =
        G::findLiveInstance<G::CLevelLogicTriggerVolume>([marker](const G::CLevelLogicTriggerVolume& candidate) {
            return candidate.mpVolume && candidate.mpVolume->mOwner.resolve() == marker;
        });
    trace.line("  %.2f s hero 1 walks to %s at (%.1f, %.1f)%s", now, name, double(at.x), double(at.z),
               volume && volume->mpLevelLogic ? "" : " (no volume)");
    if (!volume || !volume->mpLevelLogic)
        return;
    G::LevelEventArgs arguments;
    arguments.mActorA.set(heroes[0]);
    arguments.mActorB.set(marker);
    volume->mpLevelLogic->fire(G::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, &arguments);
}

// The portal's landing: the buff queues each hero's own portal ability,
// which takes the hero to the destination locator. Where each hero stands
// then, and how far from the locator.
void land(ScenarioTrace& trace, const std::array<G::CActor*, 2>& heroes, const char* destination, double now)
{
    Kiv::Math::Vector3 at{0.0f, 0.0f, 0.0f};
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators || !locators->getPosition(hashFnv1a(destination), at, false)) {
        trace.line("  %.2f s no locator %s", now, destination);
        return;
    }
    for (size_t i = 0; i < heroes.size(); ++i) {
        const Kiv::Math::Vector3 stands = heroes[i]->getPosition();
        const float dx = stands.x - at.x;
        const float dz = stands.z - at.z;
        trace.line("  %.2f s hero %zu at (%.1f, %.1f), %.2f from %s (%.1f, %.1f)", now, i + 1, double(stands.x),
                   double(stands.z), double(std::sqrt(dx * dx + dz * dz)), destination, double(at.x), double(at.z));
    }
}

} // namespace

void runTandWSections(ScenarioTrace& trace)
{
    namespace X = T::Sections;
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    RogueFlowWorld flow("Streets", 3, S::GameRole::kHost, true);
    if (!flow.ready() || !useShippedChapter(flow.world(), "Streets")) {
        trace.line("world not ready");
        return;
    }
    seedRunDraws(1);
    startWorld(flow);
    const LevelStart start;
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "tandw-sections");
    // The level stands before the heroes come, as in the game: each hero's
    // movement finds its navigation mesh when it is made.
    trace.line("the shipped Streets level's %u markers placed, its %u navigation meshes loaded; the mode's post-fight "
               "flag %s",
               placeShippedLocators(kLevelUrl, kLevelName), loadShippedNavMeshes(kLevelUrl, kLevelName),
               S::GameModeHelpers::chapterCompletionFlag() ? "set" : "clear");
    const std::array<G::CActor*, 2> heroes = addHeroes();
    if (!heroes[0]) {
        trace.line("no heroes");
        return;
    }
    BossFlow::listen(flow, kEvents);
    // The run stands in the chapter's boss room, whose spawn group the
    // gauntlet's suppressors take.
    flow.at({RogueFlowWorld::room(0, 6)}, 0);
    flow.instantiate("Rogue_NarrativeControl");
    S::PlayerSlots::assign(heroes[0], 0);
    BossFlow::hostForPeer(heroes[0], heroes[1], peer);
    G::WeakHandle logic;
    std::array<G::WeakHandle, 3> entries;
    BossFlow::Clock clock(trace, flow, peer, kNames,
                          [&] { return stateText(logic, heroes[0]) + sectionsText(flow, entries, heroes); });

    auto fight = [&](const char* title, bool hard) {
        clearProfile();
        flow.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, hard ? 1 : 0);
        // The gauntlet's count as the room's level data starts it.
        flow.world().setLevelInt(X::kGauntletTotal, 6);
        flow.world().setLevelInt(X::kGauntletCounter, 0);
        flow.world().setLevelInt(X::kGauntletCounterLimit, 1);
        flow.world().setLevelInt(X::kGauntletSpawned, 0);
        flow.world().setLevelInt(X::kGauntletKilled, 0);
        // Each hero at the room's entry with a full health pool of 1,000,
        // so that every hit on him shows in his health.
        for (size_t i = 0; i < heroes.size(); ++i) {
            heroes[i]->setTransformFromFacing({148.0f + float(i) * 4.0f, 0.0f, 140.0f}, {0.0f, 0.0f, 1.0f});
            giveAttributes(heroes[i], {{1, 1000.0f}, {0, 1000.0f}});
        }
        // The room's encounter as the chapter's map selects it for the boss
        // room: the fight's logic and the adds of its lists.
        S::EncounterRoster::instance().selectForRoom(S::ChapterHelpers::encounterChapterMap());
        G::WeakHandle teleportA;
        for (G::WeakHandle& entry : entries)
            entry = G::WeakHandle();

        trace.line("%s", title);
        trace.line("Rogue_TazloAndWendolvast starts: the intro, the layout, the fight start and the bars");
        logic = flow.instantiate(T::kName);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = flow.instantiate(i == 0 ? kGauntletEntry1.mpLogic
                                                 : i == 1 ? kGauntletEntry2.mpLogic : kLastRoomEntry.mpLogic);
        teleportA = flow.instantiate(kTeleportA.mpLogic);
        clock.run(10.0f);

        trace.line("section 1: a hero walks onto each breakable shield generator's dialogue trigger");
        walkTo(trace, heroes, lastMember(T::kSetSecondTrigger), "the second shield generator's trigger", clock.now());
        clock.run(1.0f);
        walkTo(trace, heroes, lastMember(T::kSetThirdTrigger), "the third shield generator's trigger", clock.now());
        clock.run(1.0f);

        trace.line("phase 1: two heroes' hits take each boss to 15 %% of his health");
        woundBoss(trace, heroes[0], T::kSetTazlo, "Tazlo");
        woundBoss(trace, heroes[1], T::kSetWendolvast, "Wendolvast");
        clock.await(T::kTazloInjured, 3.0f, "Tazlo's tree at a fifth of his health", lastMember(T::kSetTazlo));
        clock.await(T::kWendolvastInjured, 3.0f, "Wendolvast's tree at a fifth of his health",
                    lastMember(T::kSetWendolvast));
        clock.await(T::kTazloAtBarricade, 8.0f, "Tazlo_Phase1_End_RunToBarricade", lastMember(T::kSetTazlo));
        clock.await(T::kWendolvastAtBarricade, 8.0f, "Wendolvast_Phase1_End_RunToBarricade",
                    lastMember(T::kSetWendolvast));
        clock.await(T::kTazloStunDone, 8.0f, "Tazlo_Phase1_End_BeDumb", lastMember(T::kSetTazlo));
        clock.await(T::kShieldShotHit, 8.0f, "Wendolvast_Phase1_End_ShootNibbot", lastMember(T::kSetWendolvast));
        clock.await(T::kTazloInFinalRoom, 20.0f, "Tazlo_Phase1_End_DepartToFinalRoom", lastMember(T::kSetTazlo));
        clock.await(T::kWendolvastInFinalRoom, 20.0f, "Wendolvast_Phase1_End_DepartToFinalRoom",
                    lastMember(T::kSetWendolvast));
        clock.run(2.0f);

        trace.line("section 2: the corridor's first entry (adds A, the electric walls)");
        enterVolume(trace, flow, entries[0], kGauntletEntry1, heroes, clock.now());
        clock.run(hard ? 12.0f : 15.0f);
        trace.line("  the first walls' tick has passed");
        trace.line("section 2: the corridor's second entry (the first breakable generator goes, adds B)");
        enterVolume(trace, flow, entries[1], kGauntletEntry2, heroes, clock.now());
        clock.run(4.0f);

        trace.line("the teleporter into the gauntlet");
        enterVolume(trace, flow, teleportA, kTeleportA, heroes, clock.now());
        clock.run(2.0f);
        land(trace, heroes, "Streets_Boss_Room_Section2_Entry", clock.now());
        clock.run(1.0f);
        trace.line("the gauntlet: each suppressor struck down as it comes");
        for (int round = 0; round < 12 && flow.levelInt(X::kGauntletKilled, 0) < flow.levelInt(X::kGauntletTotal, 0);
             ++round) {
            clock.run(4.5f);
            std::vector<G::CActor*> suppressors;
            G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
                if (actor.mDefinitionId == hashFnv1a("*Nibbots_Suppressor*") &&
                    G::getAttributeVector(const_cast<G::CActor*>(&actor), 0).x > 0.0f)
                    suppressors.push_back(const_cast<G::CActor*>(&actor));
                return false;
            });
            for (G::CActor* suppressor : suppressors)
                strikeDown(trace, heroes[0], suppressor, "a suppressor");
            clock.run(0.5f);
        }
        clock.run(1.0f);

        trace.line("the teleporter out: the bosses' third phase");
        G::WeakHandle teleportB;
        if (G::CActor* portal = lastMember(X::kSetPortalB)) {
            const Kiv::Math::Vector3 at = portal->getPosition();
            const Volume out{"Boss_TandW_TeleportTriggerB", at};
            enterVolume(trace, flow, teleportB, out, heroes, clock.now());
        } else {
            trace.line("  no teleporter out");
        }
        clock.run(2.0f);
        land(trace, heroes, "Streets_Boss_Room_Section3_Entry", clock.now());
        clock.run(1.0f);

        trace.line("the last room's entry: the generators swap, the bosses come out of their protection");
        enterVolume(trace, flow, entries[2], kLastRoomEntry, heroes, clock.now());
        clock.run(8.0f);

        trace.line("the deaths: a hero strikes Tazlo down, then Wendolvast");
        strikeDown(trace, heroes[0], lastMember(T::kSetTazlo), "Tazlo");
        clock.await(T::kTazloDied, 6.0f, "Boss_Tazlo_Death", lastMember(T::kSetTazlo));
        clock.run(1.0f);
        strikeDown(trace, heroes[1], lastMember(T::kSetWendolvast), "Wendolvast");
        clock.await(T::kWendolvastDied, 6.0f, "Boss_Wendolvast_Death", lastMember(T::kSetWendolvast));
        clock.run(12.0f);
        trace.line("host state after the %s fight: dead %s/%s exit %s; actors Tazlo %u Wendolvast %u", hard ? "hard" : "normal",
                   flow.levelText(T::kTazloDead).c_str(), flow.levelText(T::kWendolvastDead).c_str(),
                   flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str(), actorsOf(T::kTazloActor),
                   actorsOf(T::kWendolvastActor));
        // The room is left: its logics end and what the fight left in it
        // goes, so the next fight starts in a fresh room.
        for (G::WeakHandle* running : {&logic, &teleportA, &teleportB, &entries[0], &entries[1], &entries[2]})
            if (auto* live = running->resolve())
                live->destroy(0);
        std::vector<G::CActor*> left;
        G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
            if (actor.mTeam != 1 && actor.mDefinitionId != 0)
                left.push_back(const_cast<G::CActor*>(&actor));
            return false;
        });
        trace.line("the room is left: %zu actors of the fight go", left.size());
        for (G::CActor* actor : left)
            G::ActionActorDestroy(G::getWorldId(actor), true).execute(false);
        // The victory left the heroes invulnerable, as the chapter's entry
        // into the next room lifts it.
        trace.line("  driver: the heroes' Buff_Invulnerability cancelled, as the entry into the next room cancels it");
        for (G::CActor* hero : heroes)
            G::ActionCancelBuff(G::ActorReference(hero), hashFnv1a("Buff_Invulnerability")).execute(false);
        clock.run(1.0f);
    };

    fight("the normal fight", false);
    fight("the hard-mode fight in a challenge room", true);
    trace.line("host end state: dead %s/%s exit %s", flow.levelText(T::kTazloDead).c_str(),
               flow.levelText(T::kWendolvastDead).c_str(),
               flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str());
    trace.line("peer received %zu packets", peer.count());
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
}

void replayTandWSections(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Streets", 3, S::GameRole::kClient, true);
        if (!flow.ready() || !useShippedChapter(flow.world(), "Streets")) {
            trace.line("world not ready");
            return;
        }
        startWorld(flow);
        becomeReplayClient();
        G::WeakHandle ownHero;
        S::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        G::setNetworkedSession(true);
        own.feedWithHostClock(
            trace, frames, BossFlow::Clock::kDelta,
            [&] {
                flow.frame(BossFlow::Clock::kDelta);
                G::ActionQueue::flush();
            },
            [&] {
                G::ActionQueue::flush();
                BossFlow::playOnArrival(ownHero, kHeroes[1]);
            });
        G::setNetworkedSession(false);
        trace.line("client end state: dead %s/%s exit %s", flow.levelText(T::kTazloDead).c_str(),
                   flow.levelText(T::kWendolvastDead).c_str(),
                   flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str());
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
