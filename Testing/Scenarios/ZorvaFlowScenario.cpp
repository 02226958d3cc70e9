// The Zorva encounter's flow in the Docks boss room on the shipped data, on
// a host with one remote peer: the world started in the host's role with
// the build's records, the shipped Docks mode, the markers of the shipped
// Docks level where it places them, the mode's narrative control and two
// heroes (Zevrakin, the host's local player, and Praxton) on the arrival
// island. "Rogue_Zorva" is started as the room's encounter starts it, seed
// 1. The room has no response documents, so every line goes on through its
// played-nothing event. Each fight: the arrival with the heroes' lock-outs
// and the HUD elements, the guide; the crossing to the boss island, raised
// by the driver as the second island exit raises it; the summons with the
// variant the progress chooses, the fight start and the bar 4 s later; a
// hero's lethal hit, the boss's death (awaited from her death ability, and
// raised by the driver only when it did not raise it), the profile's kill
// count of her raised by one as the game's kill bookkeeping would (these
// heroes joined no session), the victory's statistics and slow motion, the
// teleport-out and the exit portal. The
// first fight is a fresh profile's first victory (the Kunai variant;
// Orrisk arrives); the second a later victory after two Kunai victories
// (the Flame variant, no Orrisk), with the enrage's slow motion still
// running when she dies. Whenever the flow's state changes: its own and the
// level's variables, the tracked sets, the live boss, guide and Orrisk, the
// narrative flags, the boss's health and buffs, the first hero's buffs and
// fight statistics; the events as they are heard, the simulation speed as
// it changes and every frame the peer is sent, in hex. The replay feeds
// the frames to a client world, which ends with the host's replicated
// variables (the guide, the variant and the exit) and sends nothing.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerStats.h"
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
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;
namespace Z = Kiv::Solvane::ZorvaEncounter;
using Kiv::Base::hashFnv1a;
using BossFight::actorsOf;
using BossFight::lastMember;
using BossFight::own;
using BossFight::profileBit;
using BossFight::setSize;
using BossFight::setStat;
using S::Testing::RogueFlowWorld;

constexpr char kLevelUrl[] = "build://Levels/Docks.level";
constexpr char kLevelName[] = "Level_Docks";

const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kPraxton{"Buff_Praxton_LifetimeBuff", 0, 1, 0, 1, {}, 0};

const BossFlow::NamedEvent kEvents[] = {
    {Z::kGuideStart, "Zorva_GuideStart"},
    {Z::kIslandCrossed, "Zorva_IslandCrossed"},
    {Z::kBossArrives, "Zorva_BossArrives"},
    {Z::kDialogueDone, "Zorva_DialogueDone"},
    {Z::kDied, "Zorva_Died"},
    {Z::kTeleportedOut, "Zorva_TeleportedOut"},
    {Z::kShadowPhase, "Zorva_ShadowPhase"},
    {Z::kEnrageSlowMotion, "Zorva_EnrageSlowMotion"},
    {Z::kHardEnrageSlowMotion, "Zorva_HardEnrageSlowMotion"},
    {Z::kBarks[0].mEvent, "Zorva_BarkPersistent"},
    {Z::kBarks[1].mEvent, "Zorva_BarkEnrage"},
    {Z::kBarks[2].mEvent, "Zorva_BarkHardEnrage"},
    {Z::kBarks[3].mEvent, "Zorva_BarkDash"},
    {Z::kBarks[4].mEvent, "Zorva_BarkBlink"},
    {Z::kSpawnThornSoldiers, "Zorva_SpawnThornSoldiers"},
    {Z::kSpawnNibbots, "Zorva_SpawnNibbots"},
    {Z::kEnrageCinematicDone, "Zorva_EnrageCinematicDone"},
    {Z::kBossCinematicStart, "Boss_CinematicStart"},
    {Z::kNarrativePauseOff, "NarrativePause_Off"},
    {Z::kBossEncounterStart, "BossEncounterStart"},
    {Z::kBossFightBegins, "Boss_FightBegins"},
    {Z::kAllEnemiesDefeated, "AllEnemiesDefeated"},
    {Z::kBossPostFight, "Boss_PostFight"},
};

// The first hero's statistics the fight counts (lifetime totals).
struct Stat {
    uint32_t mId;
    uint32_t mKey;
    const char* mpName;
};
const Stat kStats[] = {{Z::kStatReached, 0, "reached"},
                       {Z::kStatReachedFlame, 0, "reached_flame"},
                       {Z::kStatVictoryKunai, 0, "victory_kunai"},
                       {Z::kStatVictoryFlame, 0, "victory_flame"},
                       {Z::kStatVictoryShadowHard, 0, "victory_shadow_hard"},
                       {Z::kStatVictoryGauntletHard, 0, "victory_gauntlet_hard"},
                       {Z::kStatVictoryAny, 0, "victory_any"},
                       {Z::kStatDefeatBossAny, 0, "defeat_boss_any"},
                       {Z::kStatBossKills, hashFnv1a(Z::kBossActor), "boss_kills"}};

// A fresh profile: no narrative flags, none of the fight's statistics.
void clearProfile()
{
    if (S::GameStateRecord* record = S::GameStateRecord::instance()) {
        std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
        for (const Stat& stat : kStats)
            record->mLifetime.mStats.setValue(stat.mId, stat.mKey, 0.0f);
    }
}

// The heroes' places on the arrival island.
constexpr float kArrival[2][2] = {{198.0f, 134.0f}, {202.0f, 134.0f}};

// The two heroes on the arrival island, every hero's actor first.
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
        actor->setTransformFromFacing({kArrival[i][0], 0.0f, kArrival[i][1]}, {0.0f, 0.0f, 1.0f});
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
const KeyedName kKeyedVariables[] = {{Z::kGuideActive, "Zorva_GuideActive"},
                                     {Z::kFlameVariant, "Zorva_FlameVariant"},
                                     {S::SloMo::kRogueVar_SloMoActive, "kRogueVar_SloMoActive"},
                                     {S::RoguePortals::kRogueVar_NarrativePaused, "kRogueVar_NarrativePaused"}};
const char* const kAnnouncements[] = {"Zorva_Hard", "Zorva_Mystic", "Zorva_Base", "Zorva_Shadow"};
const char* const kActors[] = {Z::kBossActor,    Z::kGuideActor, Z::kOrriskActor, "*GenericEffectsLocator*",
                               "*GenericMover*", "*Zevrakin*",   "*Praxton*"};
const LevelLogicNames kNames{kVariables, kKeyedVariables, kAnnouncements, kActors};

// The buffs of the flow the boss's line shows, when she carries them.
const char* const kFlowBuffs[] = {"Buff_Boss",
                                  "Buff_WaveMember",
                                  "Buff_LockMovement",
                                  "Buff_EveryoneLookAtMe",
                                  "Buff_HideMesh",
                                  "Buff_Undying",
                                  "Buff_Cinematic_LockActor",
                                  "Buff_Zorva_ShowResource",
                                  "Buff_Zorva_HardMode_RequirementsMet",
                                  "Buff_Zorva_HardMode_Gauntlet",
                                  "Buff_Zorva_Variant_Kunai",
                                  "Buff_Zorva_Variant_Flame",
                                  "Buff_Boss_Zorva_SpawnEffect",
                                  "Buff_Boss_Narrative_TeleportOut"};

// The flow's state as the trace shows it: the first hero's statistics as
// this run's and the lifetime's counts.
std::string stateText(G::WeakHandle& logic, RogueFlowWorld& flow, G::CActor* hero)
{
    char line[640];
    std::snprintf(line, sizeof line,
                  "intro %d defeated %d; guide %s flame %s exit %s; sets zorva %u zorva_boss %u pointer %u npc %u "
                  "orrisk %u; actors Zorva %u guide %u Orrisk %u; flags hard %d start %d victory %d; first victory %d",
                  own(logic, Z::kIntroPending), own(logic, Z::kDefeated), flow.levelText(Z::kGuideActive).c_str(),
                  flow.levelText(Z::kFlameVariant).c_str(),
                  flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str(), setSize(Z::kSetZorva),
                  setSize(Z::kSetZorvaBoss), setSize(Z::kSetPointer), setSize(Z::kRoomNpcSet), setSize(Z::kSetOrrisk),
                  actorsOf(Z::kBossActor), actorsOf(Z::kGuideActor), actorsOf(Z::kOrriskActor),
                  profileBit(Z::kFlagHardMode), profileBit(Z::kFlagFightStart), profileBit(Z::kFlagVictory),
                  Z::isFirstVictory() ? 1 : 0);
    std::string text = line;
    if (G::CActor* boss = lastMember(Z::kSetZorva)) {
        char health[96];
        std::snprintf(health, sizeof health, "\n  Zorva health %.1f of %.1f:", double(G::getAttributeVector(boss, 0).x),
                      double(G::getAttributeVector(boss, 1).x));
        text += health;
        const G::CBuffSet* buffs = G::findBuffSet(boss);
        for (const char* buff : kFlowBuffs)
            if (buffs && buffs->hasBuff(hashFnv1a(buff)))
                text += std::string(" ") + buff;
    }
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

// The fight's level logic and actors (the boss, the guide, Orrisk and
// every enemy) go; the heroes go back to the arrival island.
void endFight(G::WeakHandle& logic, const std::array<G::CActor*, 2>& heroes)
{
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
    logic = G::WeakHandle();
    std::vector<uint64_t> gone;
    const uint32_t fightActors[] = {hashFnv1a(Z::kBossActor), hashFnv1a(Z::kGuideActor), hashFnv1a(Z::kOrriskActor)};
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        const G::CBuffSet* buffs = G::findBuffSet(const_cast<G::CActor*>(&actor));
        bool fights = buffs && buffs->hasBuff(hashFnv1a("Buff_EnemyActor"));
        for (uint32_t definition : fightActors)
            fights = fights || actor.mDefinitionId == definition;
        if (fights)
            gone.push_back(G::getWorldId(const_cast<G::CActor*>(&actor)));
        return false;
    });
    for (uint64_t id : gone)
        G::ActionActorDestroy(id, true).execute(false);
    for (size_t i = 0; i < heroes.size(); ++i)
        heroes[i]->setTransformFromFacing({kArrival[i][0], 0.0f, kArrival[i][1]}, {0.0f, 0.0f, 1.0f});
}

void startWorld(RogueFlowWorld& flow)
{
    G::foldBuffDefinitions();
    flow.sessionOnLevel();
}

} // namespace

void runZorvaFlow(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    RogueFlowWorld flow("Docks", 2, S::GameRole::kHost, true);
    if (!flow.ready() || !useShippedChapter(flow.world(), "Docks")) {
        trace.line("world not ready");
        return;
    }
    seedRunDraws(1);
    startWorld(flow);
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "zorva-flow");
    const std::array<G::CActor*, 2> heroes = addHeroes(flow);
    if (!heroes[0]) {
        trace.line("no heroes");
        return;
    }
    BossFlow::listen(flow, kEvents);
    trace.line("the shipped Docks level's %u markers placed; the mode's post-fight flag %s",
               placeShippedLocators(kLevelUrl, kLevelName),
               S::GameModeHelpers::chapterCompletionFlag() ? "set" : "clear");
    flow.instantiate("Rogue_NarrativeControl");
    S::PlayerSlots::assign(heroes[0], 0);
    BossFlow::hostForPeer(heroes[0], heroes[1], peer);
    G::WeakHandle logic;
    BossFlow::Clock clock(trace, flow, peer, kNames, [&] { return stateText(logic, flow, heroes[0]); });

    auto fight = [&](bool enragedAtDeath) {
        endFight(logic, heroes);
        logic = flow.instantiate(Z::kName);
        clock.run(6.0f);
        trace.line("  %.2f s driver: the heroes cross to the boss island; Zorva_IslandCrossed raised as the second "
                   "island exit raises it",
                   clock.now());
        BossFlow::raiseFrom(Z::kIslandCrossed, heroes[0]);
        clock.run(10.0f);
        if (enragedAtDeath) {
            trace.line("  %.2f s driver: the enrage's slow motion, raised as the enrage raises it", clock.now());
            BossFlow::raiseFrom(Z::kEnrageSlowMotion, lastMember(Z::kSetZorva));
            clock.run(0.5f);
        }
        G::CActor* boss = lastMember(Z::kSetZorva);
        const size_t deaths = BossFlow::heardCount(Z::kDied);
        if (boss) {
            S::DamageHit blow;
            blow.mpAttacker = heroes[0];
            blow.mpVictim = boss;
            blow.mValue = G::getAttributeVector(boss, 0).x;
            const S::DamageOutcome outcome = S::dealDamage(blow);
            trace.line("  %.2f s a hero's lethal hit on Zorva for %.1f: dealt %.1f", clock.now(), double(blow.mValue),
                       double(outcome.mRecord.amount()));
        } else {
            trace.line("  no Zorva to hit");
        }
        clock.await(Z::kDied, 5.0f, "Zorva's death ability", boss, deaths + 1);
        // The profile's kill count of the boss, as the game's kill
        // bookkeeping keeps it for the local player's own hero (this
        // world's heroes joined no session, so nothing counted the kill).
        const float kills = S::PlayerProgression::attributeForKey(Z::kStatBossKills, hashFnv1a(Z::kBossActor));
        trace.line("  %.2f s driver: the profile's Zorva kills %.0f -> %.0f", clock.now(), double(kills),
                   double(kills + 1.0f));
        setStat(Z::kStatBossKills, kills + 1.0f, hashFnv1a(Z::kBossActor));
        clock.run(14.0f);
    };

    clearProfile();
    trace.line("a fresh profile's first victory: Rogue_Zorva starts");
    fight(false);
    trace.line("a later victory after two Kunai victories, the enrage's slow motion running at the death: "
               "Rogue_Zorva starts");
    setStat(Z::kStatVictoryKunai, 2.0f);
    fight(true);

    trace.line("host end state: guide %s flame %s exit %s; actors Zorva %u Orrisk %u",
               flow.levelText(Z::kGuideActive).c_str(), flow.levelText(Z::kFlameVariant).c_str(),
               flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str(), actorsOf(Z::kBossActor),
               actorsOf(Z::kOrriskActor));
    trace.line("peer received %zu packets", peer.count());
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
}

void replayZorvaFlow(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Docks", 2, S::GameRole::kClient, true);
        if (!flow.ready() || !useShippedChapter(flow.world(), "Docks")) {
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
        trace.line("client end state: guide %s flame %s exit %s; actors Zorva %u Orrisk %u",
                   flow.levelText(Z::kGuideActive).c_str(), flow.levelText(Z::kFlameVariant).c_str(),
                   flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str(), actorsOf(Z::kBossActor),
                   actorsOf(Z::kOrriskActor));
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
