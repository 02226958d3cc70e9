// The Junkyard boss's encounter in its boss room on the shipped data, on a
// host with one remote peer: the world started in the host's role with the
// build's records, the shipped Junkyard mode, the chapter plan standing at
// the boss room (whose spawn spot is placed where the shipped level places
// it), and two heroes tracked as the run's players. "Boss_GrimVelkMech" is
// started as the chapter flow starts it (instantiated, then told so). The
// room has no response documents, so every line goes on through its
// no-response event. The driver stands in for the mech's buffs only where
// they raise the add waves, and for his death. Four fights: a first fight
// (the default variant), variant A after one victory, variant C once A and
// B were won, and hard mode in a challenge room, each with its first add
// waves and its victory. Each second: the encounter's level variables, the
// tracked mech, his health and buffs, the enemies alive, the first hero's
// statistics of the fight and the profile bits; the events as they are
// heard and every frame the peer is sent, in hex. The replay feeds the
// frames to a client world, which ends with the same replicated variables
// (the variant, its flags, the spawn and the exit) and sends nothing.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_GrimVelkMech.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;
namespace F = Kiv::Solvane::GrimVelkMechEncounter;
using Kiv::Base::hashFnv1a;
using BossFight::lastMember;
using BossFight::setSize;
using BossFight::actorsOf;
using BossFight::bearersOf;
using BossFight::profileBit;
using BossFight::setStat;
using S::Testing::RogueFlowWorld;

constexpr float kDelta = 0.05f;

const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kPraxton{"Buff_Praxton_LifetimeBuff", 0, 1, 0, 1, {}, 0};

struct Named {
    uint32_t mEvent;
    const char* mpName;
};
const Named kEvents[] = {
    {F::kIntroBoss, "GrimVelkMech_IntroBoss"},
    {F::kIntroEnd, "GrimVelkMech_IntroEnd"},
    {F::kFightStart, "GrimVelkMech_FightStart"},
    {F::kDeathLineDone, "GrimVelkMech_DeathLineDone"},
    {F::kWaveEvents[0], "GrimVelkMech_DefaultWave1"},
    {F::kWaveEvents[19], "GrimVelkMech_DefaultWave5"},
    {F::kWaveEvents[2], "GrimVelkMech_AWave1"},
    {F::kWaveEvents[20], "GrimVelkMech_AWave5"},
    {F::kWaveEvents[9], "GrimVelkMech_CWave2"},
    {F::kWaveEvents[1], "GrimVelkMech_HardWave1"},
    {F::kWaveEvents[23], "GrimVelkMech_HardWave5"},
    {S::NarrativeControl::RogueEvent_OnNarrativePause, "NarrativePauseStart"},
    {S::NarrativeControl::RogueEvent_OnNarrativeResume, "NarrativePauseEnd"},
    {S::NarrativeControl::RogueEvent_OnNarrativeLock, "CinematicLock"},
    {S::BossEvents::RogueMusicEvent_StateNormal, "BossEncounterStart"},
    {S::EncounterIds::encounterSpawner_AllEnemiesDefeated, "BossDefeated"},
    {S::BossEvents::RogueEvent_OnBossDefeated, "BossRoomVictory"},
};
constexpr uint32_t kListener = hashFnv1a("Test_GrimVelkMechEventListener");

std::vector<std::string>& heard()
{
    static std::vector<std::string> names;
    return names;
}
uint32_t note(G::LevelLogicRunContext&, int32_t index)
{
    heard().push_back(kEvents[index].mpName);
    return 1;
}
// The events heard; and at its start the heroes tracked as the run's
// players, as the chapter flow tracks them when the run starts (the
// encounter builder places its spawns around them).
void buildListener(G::CLevelLogic* logic)
{
    S::Testing::buildIndexedListener(logic, kEvents, &note);
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    S::RogueSteps::append(start, S::RogueSteps::selectFiltered(&S::ActorQueryPresets::livingHeroes));
    S::RogueSteps::append(start, S::EncounterSteps::trackSelected(S::EncounterHelperIds::kTrackedPlayersSet));
    S::RogueSteps::append(start, S::RogueSteps::clearSelection());
    G::ScratchArena::close(&scope);
}

// The first hero's statistics the fight counts (lifetime totals).
struct Stat {
    uint32_t mId;
    const char* mpName;
};
const Stat kStats[] = {{290, "reached"},     {291, "reached_a"},   {292, "reached_b"}, {293, "reached_c"},
                       {294, "victory"},     {295, "victory_a"},   {296, "victory_b"}, {297, "victory_c"},
                       {298, "victory_hard"}, {216, "defeat_boss_any"}};

// A fresh profile for the next fight: no flags, no progression.
void clearProfile()
{
    if (S::GameStateRecord* record = S::GameStateRecord::instance()) {
        std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
        for (uint32_t stat : {189u, 190u, 257u, 291u, 292u, 293u, 294u, 295u, 296u, 297u, 298u})
            record->mLifetime.mStats.setValue(stat, 0, 0.0f);
    }
}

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

void placeLocator(const std::string& name, float x, float z, std::initializer_list<const char*> groups = {})
{
    G::CLevel* level = G::CLevel::findLive();
    G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators)
        return;
    Kiv::Math::Matrix4 at{};
    at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
    at.m[12] = x;
    at.m[14] = z;
    const uint32_t id = hashFnv1a(name.c_str());
    locators->setLocator(id, at, 0, true);
    for (const char* group : groups)
        locators->addAlias(id, hashFnv1a(group));
}

// The boss room's spawn spot where the shipped Junkyard level places it
// (the boss room's layout at 150, 150).
void placeBossRoom()
{
    placeLocator("Junkyard_Boss_Room_Miniboss", 150.0f, 158.0f, {"Junkyard_Boss_Room_Miniboss"});
}

class Recorder {
public:
    Recorder(ScenarioTrace& trace, RogueFlowWorld& flow, const RecordingConnection& peer, G::CActor* hero)
        : mTrace(trace), mFlow(flow), mPeer(peer), mpHero(hero)
    {
    }
    void frame(G::WeakHandle& logic)
    {
        ++mFrame;
        for (; mEvents < heard().size(); ++mEvents)
            mTrace.line("  %.2f s event %s", double(float(mFrame) * kDelta), heard()[mEvents].c_str());
        const std::vector<SentPacket> packets = mPeer.packets();
        for (; mPackets < packets.size(); ++mPackets) {
            const char* name = enginePacketName(packets[mPackets].bytes);
            mTrace.line("  sent %s: %s", name ? name : packets[mPackets].name.c_str(),
                        hexPacked(packets[mPackets].bytes).c_str());
        }
        if (mFrame % 20 == 0)
            second(logic);
    }
    void second(G::WeakHandle& logic)
    {
        char line[512];
        std::snprintf(line, sizeof line,
                      "%d s: running %d; variant %s a %s b %s c %s spawned %s exit %s; set GrimVelkMech %u; actors "
                      "mech %u; enemies %u; bits met %d hard %d",
                      mFrame / 20, logic.resolve() ? 1 : 0, mFlow.levelText(F::kVariant).c_str(),
                      mFlow.levelText(F::kVariantA).c_str(), mFlow.levelText(F::kVariantB).c_str(),
                      mFlow.levelText(F::kVariantC).c_str(), mFlow.levelText(F::kBossSpawned).c_str(),
                      mFlow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str(), setSize(F::kMechSet),
                      actorsOf("*GrimVelkMech*"), bearersOf("Buff_EnemyActor"), profileBit(F::kFlagMet),
                      profileBit(F::kFlagHard));
        mTrace.line("%s", line);
        if (G::CActor* boss = lastMember(F::kMechSet)) {
            mTrace.line("  mech health %.1f of %.1f buffs:%s", double(G::getAttributeVector(boss, 0).x),
                        double(G::getAttributeVector(boss, 1).x), activeBuffNames(boss).c_str());
        }
        std::string stats = "  hero 1 stats:";
        const S::CPlayerInfo* info = S::PlayerInfo::getOrCreate(mpHero);
        for (const Stat& stat : kStats) {
            char text[64];
            std::snprintf(text, sizeof text, " %s %.0f", stat.mpName,
                          info ? double(info->mLifetimeStats.getValue(stat.mId, 0)) : -1.0);
            stats += text;
        }
        mTrace.line("%s", stats.c_str());
    }

private:
    ScenarioTrace& mTrace;
    RogueFlowWorld& mFlow;
    const RecordingConnection& mPeer;
    G::CActor* mpHero;
    int mFrame = 0;
    size_t mEvents = 0;
    size_t mPackets = 0;
};

// The boss's abilities raise their events with him as the event's actor.
void raiseFromBoss(uint32_t event)
{
    G::LevelEventArgs arguments;
    if (G::CActor* boss = lastMember(F::kMechSet))
        arguments.mActorA = G::WeakHandle(boss);
    G::CLevelLogic::fireOnAll(event, &arguments);
}

// The mech dies as the world kills an actor (replicated).
void killMech()
{
    if (G::CActor* mech = lastMember(F::kMechSet))
        G::ActionActorDie(G::ActorReference(mech), G::ActorReference(), 0, {0.0f, 0.0f, 1.0f}, 0.0f).execute(false);
}

// The fight's level logic and actors (the mech and every enemy) go; the
// heroes and the room stay.
void endFight(G::WeakHandle& logic)
{
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
    logic = G::WeakHandle();
    std::vector<uint64_t> gone;
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        const G::CBuffSet* buffs = G::findBuffSet(const_cast<G::CActor*>(&actor));
        if ((buffs && buffs->hasBuff(hashFnv1a("Buff_EnemyActor"))) ||
            actor.mDefinitionId == hashFnv1a("*GrimVelkMech*"))
            gone.push_back(G::getWorldId(const_cast<G::CActor*>(&actor)));
        return false;
    });
    for (uint64_t id : gone)
        G::ActionActorDestroy(id, true).execute(false);
}

} // namespace

void runBossGrimVelkMech(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    heard().clear();
    RogueFlowWorld flow("Junkyard", 5, S::GameRole::kHost, true);
    if (!flow.ready() || !useShippedChapter(flow.world(), "Junkyard")) {
        trace.line("world not ready");
        return;
    }
    // The fights' draws (the chances, the lanes, the patterns, the ambush's
    // crossing) from one seed.
    seedRunDraws(272);
    G::foldBuffDefinitions();
    flow.sessionOnLevel();
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "boss-grimvelkmech");
    const std::array<G::CActor*, 2> heroes = addHeroes(flow);
    if (!heroes[0]) {
        trace.line("no heroes");
        return;
    }
    G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
    flow.instantiate("Test_GrimVelkMechEventListener");
    placeBossRoom();
    S::PlayerSlots::assign(heroes[0], 0);
    G::ActorHelpers::setLocalPlayerActor(heroes[0], 0, 0);
    Recorder recorder(trace, flow, peer, heroes[0]);
    G::WeakHandle logic;
    auto run = [&](float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDelta) {
            flow.frame(kDelta);
            recorder.frame(logic);
        }
    };
    auto fight = [&](const char* title) {
        endFight(logic);
        trace.line("%s", title);
        logic = flow.instantiate(F::kName);
        if (auto* started = G::componentAs<G::CLevelLogic>(logic.resolve())) {
            G::LevelEventArgs arguments;
            started->fire(S::EncounterIds::LevelLogic_OnInstantiated, &arguments);
        }
        run(12.0f);
    };

    flow.at({RogueFlowWorld::room(0, 6)}, 0);
    auto wave = [&](size_t index, const char* name) {
        trace.line("driver: the mech's buff raises %s", name);
        raiseFromBoss(F::kWaveEvents[index]);
        run(4.0f);
    };
    auto victory = [&] {
        trace.line("driver: the mech dies");
        killMech();
        run(10.0f);
    };

    clearProfile();
    fight("a first fight: the default variant");
    wave(0, "GrimVelkMech_DefaultWave1");
    wave(19, "GrimVelkMech_DefaultWave5");
    victory();

    clearProfile();
    setStat(294, 1.0f);
    fight("variant A, forced after one victory");
    wave(2, "GrimVelkMech_AWave1");
    wave(20, "GrimVelkMech_AWave5");
    victory();

    clearProfile();
    for (uint32_t stat : {291u, 292u, 295u, 296u})
        setStat(stat, 1.0f);
    setStat(294, 3.0f);
    fight("variant C, forced once A and B were won");
    wave(9, "GrimVelkMech_CWave2");
    victory();

    clearProfile();
    flow.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, 1);
    fight("hard mode in a challenge room");
    wave(1, "GrimVelkMech_HardWave1");
    wave(23, "GrimVelkMech_HardWave5");
    victory();
    flow.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, 0);

    trace.line("host end state");
    recorder.second(logic);
    trace.line("peer received %zu packets", peer.count());
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
}

void replayBossGrimVelkMech(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Junkyard", 5, S::GameRole::kClient, true);
        if (!flow.ready() || !useShippedChapter(flow.world(), "Junkyard")) {
            trace.line("world not ready");
            return;
        }
        G::foldBuffDefinitions();
        flow.sessionOnLevel();
        addHeroes(flow);
        becomeReplayClient();
        S::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        G::setNetworkedSession(true);
        own.feedWithHostClock(
            trace, frames, kDelta,
            [&] {
                flow.frame(kDelta);
                G::ActionQueue::flush();
            },
            [] { G::ActionQueue::flush(); });
        G::setNetworkedSession(false);
        trace.line("client end state");
        trace.line("  variables variant %s a %s b %s c %s spawned %s exit %s", flow.levelText(F::kVariant).c_str(),
                   flow.levelText(F::kVariantA).c_str(), flow.levelText(F::kVariantB).c_str(),
                   flow.levelText(F::kVariantC).c_str(), flow.levelText(F::kBossSpawned).c_str(),
                   flow.levelText(S::kRogueVar_BossRoom_CanOpenExitPortal).c_str());
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
