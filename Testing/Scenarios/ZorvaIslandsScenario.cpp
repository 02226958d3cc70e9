// The Zorva room's island exits in the Docks boss room on the shipped data,
// on a host with one remote peer: the world started in the host's role with
// the build's records, the shipped Docks mode, the markers of the shipped
// Docks level where it places them, the run standing in the chapter's boss
// room, the mode's narrative control and four heroes made as a session makes
// its players' heroes (Zevrakin, the host's local player, Jexamunde, the
// peer's, Ulvey Dorsk and Kettlejaw) on the arrival island. "Rogue_Zorva"
// starts as the room's encounter starts it, seed 1, beside the two exits'
// level logics, whose volumes the heroes enter: the first exit while the
// guide leads (every hero to its island-1 spot, with the middle camera), the
// second (every hero to its island-2 spot; the crossing, raised once, ends
// the guide and summons the boss), the second once more (the heroes leap
// again, no second crossing), the first once more (straight to the island-2
// spots, no camera). Then two late heroes: Praxton, ready while the room is
// in state 2, leaps to his island-2 spot 2.4 s later; Yuskavarin, ready in
// state 1, stays. Then a hero's lethal hit on Zorva: at her death every hero
// leaps to the boss island, and the first victory brings Orrisk with his
// arrival and idle. Whenever the state changes: the guide, the room state,
// the crossings heard, the live boss and Orrisk with the abilities Orrisk
// played, each hero's place, health, exit buffs, lock-outs and camera and
// whether it is leaping; the events as they are heard and every frame the
// peer is sent, in hex. The replay feeds the frames to a client world, which
// ends with the host's replicated variables and sends nothing.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/BossFlowDriver.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/LevelStart.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/ShippedLevelLocators.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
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
using S::Testing::RogueFlowWorld;

constexpr char kLevelUrl[] = "build://Levels/Docks.level";
constexpr char kLevelName[] = "Level_Docks";

const BossFlow::NamedEvent kEvents[] = {
    {Z::kGuideStart, "Zorva_GuideStart"},   {Z::kIslandCrossed, "Zorva_IslandCrossed"},
    {Z::kBossArrives, "Zorva_BossArrives"}, {Z::kDialogueDone, "Zorva_DialogueDone"},
    {Z::kDied, "Zorva_Died"},               {Z::kTeleportedOut, "Zorva_TeleportedOut"},
    {Z::kBossFightBegins, "Boss_FightBegins"}, {Z::kBossPostFight, "Boss_PostFight"},
};

// The heroes: the first four on the arrival island from the start, the
// last two ready late.
const char* const kHeroes[] = {"*Zevrakin*", "*Jexamunde*", "*UlveyDorsk_Hero*", "*Kettlejaw_Hero*", "*Praxton*",
                               "*Yuskavarin*"};
constexpr size_t kFirstHeroes = 4;
constexpr size_t kAllHeroes = 6;
constexpr float kArrivalZ = 134.0f;
Kiv::Math::Vector3 arrivalSpot(size_t i) { return {196.0f + float(i) * 1.6f, 0.0f, kArrivalZ}; }

const char* const kVariables[] = {"kRogueVar_BossRoom_CanOpenExitPortal", "kRogueVar_RoomState"};
const KeyedName kKeyedVariables[] = {{Z::kGuideActive, "Zorva_GuideActive"}};
const char* const kAnnouncements[] = {"Zorva_Hard", "Zorva_Mystic", "Zorva_Base", "Zorva_Shadow"};
const char* const kActors[] = {Z::kBossActor, Z::kGuideActor, Z::kOrriskActor, "*Zevrakin*",   "*Jexamunde*",
                               "*UlveyDorsk_Hero*", "*Kettlejaw_Hero*", "*Praxton*", "*Yuskavarin*"};
const LevelLogicNames kNames{kVariables, kKeyedVariables, kAnnouncements, kActors};

// A fresh profile: no narrative flags, no Zorva kills.
void clearProfile()
{
    if (S::GameStateRecord* record = S::GameStateRecord::instance()) {
        std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
        record->mLifetime.mStats.setValue(Z::kStatBossKills, hashFnv1a(Z::kBossActor), 0.0f);
    }
}

bool holds(G::CActor* actor, const char* buff)
{
    const G::CBuffSet* buffs = actor ? G::findBuffSet(actor) : nullptr;
    return buffs && buffs->hasBuff(hashFnv1a(buff));
}

bool isRunning(G::CActor* actor, const char* ability)
{
    G::CAbilitySet* set = actor ? G::findChild<G::CAbilitySet>(actor) : nullptr;
    G::CAbility* found = set ? set->findChildAbility(hashFnv1a(ability)) : nullptr;
    return found && found->isRunning();
}

std::string heroText(const char* name, G::CActor* hero)
{
    if (!hero)
        return std::string("\n  ") + name + " none";
    uint32_t lockOuts = 0;
    for (const char* buff : Z::kExitLockOuts)
        lockOuts += holds(hero, buff) ? 1u : 0u;
    const Kiv::Math::Vector3 at = hero->getPosition();
    char line[240];
    std::snprintf(line, sizeof line, "\n  %s at (%.1f, %.1f) health %.0f; exit buffs %d/%d lock-outs %u camera mid %d%s",
                  name, double(at.x), double(at.z), double(G::getAttributeVector(hero, 0).x),
                  holds(hero, Z::kIsland1ExitBuff) ? 1 : 0, holds(hero, Z::kIsland2ExitBuff) ? 1 : 0, lockOuts,
                  holds(hero, "Buff_Boss_Camera_Mid") ? 1 : 0, isRunning(hero, Z::kLeapAbility) ? " leaping" : "");
    return line;
}

// The abilities Orrisk was seen to play (once he stands in the world),
// from the peer's PktPlayAbility frames (the actor's world id from byte 2, the ability's name hash at byte 24).
struct PlayedCounts {
    size_t mSeen = 0;
    int mGrapple = 0;
    int mIdle = 0;
};
void countOrriskPlays(const RecordingConnection& peer, PlayedCounts& counts)
{
    constexpr uint16_t kPlayAbility = 40;
    constexpr size_t kActorAt = 2;
    constexpr size_t kAbilityAt = 24;
    G::CActor* orrisk = nullptr;
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        if (actor.mDefinitionId != hashFnv1a(Z::kOrriskActor))
            return false;
        orrisk = const_cast<G::CActor*>(&actor);
        return true;
    });
    if (!orrisk)
        return;
    const std::vector<SentPacket> packets = peer.packets();
    for (; counts.mSeen < packets.size(); ++counts.mSeen) {
        const std::vector<uint8_t>& bytes = packets[counts.mSeen].bytes;
        if (bytes.size() < kAbilityAt + 4 || Kiv::Base::readU16(bytes.data()) != kPlayAbility)
            continue;
        if ((Kiv::Base::readU64(bytes.data() + kActorAt) & 0xffffffffffffull) != G::getWorldId(orrisk))
            continue;
        const uint32_t ability = Kiv::Base::readU32(bytes.data() + kAbilityAt);
        counts.mGrapple += ability == hashFnv1a("Orrisk_GrapplingHook") ? 1 : 0;
        counts.mIdle += ability == hashFnv1a("Orrisk_IdleAnim") ? 1 : 0;
    }
}

std::string stateText(RogueFlowWorld& flow, const std::array<G::CActor*, kAllHeroes>& heroes,
                      const PlayedCounts& orrisk)
{
    char line[320];
    std::snprintf(line, sizeof line,
                  "guide %s room state %s crossings heard %zu; actors Zorva %u guide %u Orrisk %u (played grapple %d "
                  "idle %d)",
                  flow.levelText(Z::kGuideActive).c_str(), flow.levelText(S::kRogueVar_RoomState).c_str(),
                  BossFlow::heardCount(Z::kIslandCrossed), actorsOf(Z::kBossActor), actorsOf(Z::kGuideActor),
                  actorsOf(Z::kOrriskActor), orrisk.mGrapple, orrisk.mIdle);
    std::string text = line;
    for (size_t i = 0; i < heroes.size(); ++i)
        text += heroText(kHeroes[i], heroes[i]);
    return text;
}

void startWorld(RogueFlowWorld& flow)
{
    G::foldBuffDefinitions();
    flow.sessionOnLevel();
}

// An actor enters the exit's volume: the exit's level logic hears it.
void enterExit(ScenarioTrace& trace, G::WeakHandle& exit, const char* name, G::CActor* actor, const char* who,
               double now)
{
    auto* running = G::componentAs<G::CLevelLogic>(exit.resolve());
    trace.line("  %.2f s %s enters %s%s", now, who, name, running ? "" : " (no logic)");
    if (!running)
        return;
    G::LevelEventArgs arguments;
    arguments.mActorA.set(actor);
    running->fire(G::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, &arguments);
}

} // namespace

void runZorvaIslands(ScenarioTrace& trace)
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
    const LevelStart start;
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "zorva-islands");
    trace.line("the shipped Docks level's %u markers placed, its %u navigation meshes loaded",
               placeShippedLocators(kLevelUrl, kLevelName), loadShippedNavMeshes(kLevelUrl, kLevelName));
    std::array<G::CActor*, kAllHeroes> heroes{};
    for (size_t i = 0; i < kFirstHeroes; ++i) {
        heroes[i] = BossFlow::spawnHero(kHeroes[i], arrivalSpot(i), {0.0f, 0.0f, 1.0f});
        if (!heroes[i]) {
            trace.line("no hero %s", kHeroes[i]);
            return;
        }
    }
    BossFlow::listen(flow, kEvents);
    // The run stands in the chapter's boss room.
    flow.at({RogueFlowWorld::room(0, Z::kBossRoomType)}, 0);
    flow.instantiate("Rogue_NarrativeControl");
    S::PlayerSlots::assign(heroes[0], 0);
    BossFlow::hostForPeer(heroes[0], heroes[1], peer);
    clearProfile();
    PlayedCounts orrisk;
    BossFlow::Clock clock(trace, flow, peer, kNames, [&] {
        countOrriskPlays(peer, orrisk);
        return stateText(flow, heroes, orrisk);
    });

    trace.line("Rogue_Zorva starts beside the two island exits: the arrival and the guide");
    G::WeakHandle exit1 = flow.instantiate("Zorva_Island1_Exit");
    G::WeakHandle exit2 = flow.instantiate("Zorva_Island2_Exit");
    flow.instantiate(Z::kName);
    clock.run(6.0f);

    trace.line("the first exit while the guide leads: every hero to its island-1 spot, with the middle camera");
    enterExit(trace, exit1, "Zorva_Island1_Exit", heroes[0], "Zevrakin", clock.now());
    clock.run(3.0f);
    trace.line("the second exit: every hero to its island-2 spot; the crossing ends the guide");
    enterExit(trace, exit2, "Zorva_Island2_Exit", heroes[2], "Ulvey Dorsk", clock.now());
    clock.run(3.0f);
    trace.line("the second exit once more: the heroes leap again, no second crossing");
    enterExit(trace, exit2, "Zorva_Island2_Exit", heroes[3], "Kettlejaw", clock.now());
    clock.run(3.0f);
    trace.line("the first exit once more, the guide gone: straight to the island-2 spots, no camera");
    enterExit(trace, exit1, "Zorva_Island1_Exit", heroes[1], "Jexamunde", clock.now());
    clock.run(3.0f);

    trace.line("a late hero ready while the room is in state 2: Praxton leaps to his island-2 spot 2.4 s later");
    flow.world().setLevelInt(S::kRogueVar_RoomState, 2);
    heroes[4] = BossFlow::spawnHero(kHeroes[4], arrivalSpot(4), {0.0f, 0.0f, 1.0f});
    clock.run(4.0f);
    trace.line("a late hero ready while the room is in state 1: Yuskavarin stays where he is");
    flow.world().setLevelInt(S::kRogueVar_RoomState, 1);
    heroes[5] = BossFlow::spawnHero(kHeroes[5], arrivalSpot(5), {0.0f, 0.0f, 1.0f});
    clock.run(4.0f);

    trace.line("the victory: a hero's lethal hit on Zorva; at her death every hero leaps to the boss island, "
               "and the first victory brings Orrisk");
    G::CActor* boss = lastMember(Z::kSetZorva);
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
    clock.await(Z::kDied, 5.0f, "Zorva's death ability", boss);
    // The profile's kill count of the boss, as the game's kill bookkeeping
    // keeps it for the local player's own hero (these heroes joined no
    // session, so nothing counted the kill): the first victory.
    const float kills = S::PlayerProgression::attributeForKey(Z::kStatBossKills, hashFnv1a(Z::kBossActor));
    trace.line("  %.2f s driver: the profile's Zorva kills %.0f -> %.0f", clock.now(), double(kills),
               double(kills + 1.0f));
    BossFight::setStat(Z::kStatBossKills, kills + 1.0f, hashFnv1a(Z::kBossActor));
    clock.run(20.0f);

    trace.line("host end state: guide %s exit %s; actors Zorva %u Orrisk %u",
               flow.levelText(Z::kGuideActive).c_str(),
               flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str(), actorsOf(Z::kBossActor),
               actorsOf(Z::kOrriskActor));
    trace.line("peer received %zu packets", peer.count());
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
}

void replayZorvaIslands(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Docks", 2, S::GameRole::kClient, true);
        if (!flow.ready() || !useShippedChapter(flow.world(), "Docks")) {
            trace.line("world not ready");
            return;
        }
        startWorld(flow);
        const LevelStart start;
        trace.line("the level's %u locators placed, its %u navigation meshes loaded",
                   placeShippedLocators(kLevelUrl, kLevelName), loadShippedNavMeshes(kLevelUrl, kLevelName));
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
        trace.line("client end state: guide %s exit %s; actors Zorva %u Orrisk %u",
                   flow.levelText(Z::kGuideActive).c_str(),
                   flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str(), actorsOf(Z::kBossActor),
                   actorsOf(Z::kOrriskActor));
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
