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
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/BossFlowDriver.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/ShippedLevelLocators.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;
namespace T = Kiv::Solvane::TandWEncounter;
using Kiv::Base::hashFnv1a;
using BossFight::actorsOf;
using BossFight::lastMember;
using BossFight::own;
using BossFight::profileBit;
using BossFight::setSize;
using S::Testing::RogueFlowWorld;

constexpr char kLevelUrl[] = "build://Levels/Streets.level";
constexpr char kLevelName[] = "Level_Streets";

const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kPraxton{"Buff_Praxton_LifetimeBuff", 0, 1, 0, 1, {}, 0};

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

// The two heroes by the boss room's entry, every hero's actor first.
std::array<G::CActor*, 2> addHeroes(RogueFlowWorld& flow)
{
    std::array<G::CActor*, 2> heroes{};
    const uint32_t characters[2] = {hashFnv1a("*Zevrakin*"), hashFnv1a("*Praxton*")};
    for (size_t i = 0; i < heroes.size(); ++i) {
        G::CActor*& actor = heroes[i];
        actor = flow.world().addPlayer();
        if (!actor)
            return {};
        actor->mTeam = 1;
        actor->mDefinitionId = characters[i];
        actor->setTransformFromFacing({148.0f + float(i) * 4.0f, 0.0f, 140.0f}, {0.0f, 0.0f, 1.0f});
        G::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000 | G::kActorFlagNetworked, true);
        G::createComponent(actor, G::CBuffSet::sTypeIndex);
    }
    const G::BuffDescriptor* identities[2] = {&kZevrakin, &kPraxton};
    for (size_t i = 0; i < heroes.size(); ++i) {
        flow.world().addBuff(heroes[i], kVonnel, 1);
        flow.world().addBuff(heroes[i], *identities[i], 1);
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
    const std::array<G::CActor*, 2> heroes = addHeroes(flow);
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
        const std::array<G::CActor*, 2> heroes = addHeroes(flow);
        becomeReplayClient();
        BossFlow::playAsClient(heroes[1]);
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
            [] { G::ActionQueue::flush(); });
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

} // namespace Kiv::Testing
