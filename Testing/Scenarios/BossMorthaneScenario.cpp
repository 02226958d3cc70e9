// The final boss's encounter in the Rooftops boss room on the shipped data,
// on a host with one remote peer: the world started in the host's role with
// the build's records, the shipped Rooftops mode, two heroes (Zevrakin, the
// host's local player, holding three Flame powers, and Praxton two Water
// powers) and the boss room's two locators where the shipped level places
// them. "Boss_Morthane" is started as the room's design data starts it;
// the driver stands in for the boss's own abilities only where they would
// raise the fight's events (the death), lets his tree raise the phase-two
// transition once his health is set to a tenth, and lets the meditation
// raise the phase-three one when it plays. First a normal
// fight: the intro, the entrance, the fight start with the adds, phase 2
// with the family count and the Flame wave, the meditation, the attuned
// phase 3, the death, the narrative ending and the chapter win; then a
// challenge fight in a hard room: the attuned phase 3 at once and its end.
// Each second: the encounter's and the level's variables, the boss's
// health, phase and buffs, the tracked sets, the enemies alive, the first
// hero's statistics of the fight and the profile bits; the events as they
// are heard and every frame the peer is sent, in hex. The replay feeds the
// frames to a client world, which ends with the same boss buffs and
// variables and sends nothing.
// The boss's frame in the same room (morthane-frame): the encounter spawns
// him; the heroes hold no power. His buffs, a plain hit and one that finds
// "Buff_Stagger_Power", the taunt, his health set to a tenth until his tree
// raises the phase-two transition, the meditation the encounter queues into
// the third phase (its health, the Astral attunement), then a blow past his
// health: his death holds until the test applies the teleport-out marker
// (the encounter's narrative ending applies it where the chapter flow runs),
// after which he sinks and is gone. Besides the recorder's lines, the
// boss's place, health and running frame abilities whenever they change.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BossFightQueries.h"
#include "Testing/Scenarios/BossRoomLocators.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAbility.h"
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
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <optional>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;
namespace M = Kiv::Solvane::MorthaneEncounter;
using Kiv::Base::hashFnv1a;
using BossFight::setSize;
using BossFight::actorsOf;
using BossFight::own;
using BossFight::profileBit;
using S::Testing::RogueFlowWorld;

constexpr float kDelta = 0.05f;

const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kPraxton{"Buff_Praxton_LifetimeBuff", 0, 1, 0, 1, {}, 0};

void give(G::CActor* actor, const char* buff, int32_t stacks)
{
    G::ActionApplyBuff(G::ActorReference(), G::ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, stacks, 0.0f,
                       0.0f, 0.0f, 0, 0)
        .execute(false);
}

struct Named {
    uint32_t mEvent;
    const char* mpName;
};
const Named kEvents[] = {
    {M::kIntroBoss, "Morthane_IntroBoss"},
    {M::kLineDone, "Morthane_LineDone"},
    {M::kPhase2Transition, "Boss_Morthane_Phase2_Transition"},
    {M::kPhase3Transition, "Boss_Morthane_Phase3_Transition"},
    {M::kDefeated, "Morthane_Defeated"},
    {M::kVictoryStats, "Morthane_VictoryStats"},
    {M::kWinLineDone, "Morthane_WinLineDone"},
    {M::kChapterWin, "Morthane_ChapterWin"},
    {S::NarrativeControl::RogueEvent_OnNarrativeLock, "CinematicLock"},
    {S::NarrativeControl::RogueEvent_OnNarrativeResume, "NarrativePauseEnd"},
    {S::BossEvents::RogueMusicEvent_StateNormal, "BossEncounterStart"},
    {0xf41bb8f5, "BossNameAnnounced"},
    {S::EncounterIds::encounterSpawner_GracefulEndEncounter, "BossFightCleanup"},
    {S::EncounterIds::encounterSpawner_AllEnemiesDefeated, "BossDefeated"},
    {S::BossEvents::RogueEvent_OnBossDefeated, "BossRoomVictory"},
    {S::Morthane::kFamilies[0].mAddEvent, "Morthane_Adds_Astral"},
    {S::Morthane::kFamilies[1].mAddEvent, "Morthane_Adds_Fire"},
    {S::Morthane::kFamilies[2].mAddEvent, "Morthane_Adds_Ninja"},
    {S::Morthane::kFamilies[3].mAddEvent, "Morthane_Adds_Water"},
    {S::Morthane::kFamilies[4].mAddEvent, "Morthane_Adds_Zhelk"},
    {S::Morthane::kFamilies[5].mAddEvent, "Morthane_Adds_Ooze"},
    {S::Morthane::kFamilies[6].mAddEvent, "Morthane_Adds_Robotics"},
};
constexpr uint32_t kListener = hashFnv1a("Test_MorthaneEventListener");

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
void buildListener(G::CLevelLogic* logic) { S::Testing::buildIndexedListener(logic, kEvents, &note); }

// The first hero's statistics the fight counts (lifetime totals).
struct Stat {
    uint32_t mId;
    uint32_t mKey;
    const char* mpName;
};
const Stat kStats[] = {
    {17, hashFnv1a("*Morthane*"), "has_seen_enrage"}, {191, 0, "victory_any"}, {216, 0, "defeat_boss_any"},
    {70, 0, "morthane_victory"}, {71, 0, "victory_hard"}, {231, 0, "victory_flame"}, {257, 0, "narrative_victory"},
    {12, 0, "victories"}, {13, 0, "current_streak"},
};

G::CActor* bossOf()
{
    // The last live member: an earlier fight's boss stays counted, gone.
    G::CActorSet* set = G::findTrackedSet(S::BossEvents::kMorthaneGroup);
    G::CActor* boss = nullptr;
    for (uint32_t i = 0; set && i < set->getCount(); ++i)
        if (G::CActor* member = set->get(i))
            boss = member;
    return boss;
}

uint32_t enemiesAlive()
{
    uint32_t count = 0;
    const uint32_t marker = hashFnv1a("Buff_EnemyActor");
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        const G::CBuffSet* buffs = G::findBuffSet(const_cast<G::CActor*>(&actor));
        count += buffs && buffs->hasBuff(marker) ? 1 : 0;
        return false;
    });
    return count;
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
        actor->setTransformFromFacing({150.0f + float(i) * 2.0f, 0.0f, 145.0f}, {0.0f, 0.0f, 1.0f});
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
                      "%d s: intro %d defeated %d bar %d attuned %s flame %s water %s; sets Morthane %u "
                      "VortexActor %u; actors Morthane %u; enemies %u; bits met %d beaten %d hard %d",
                      mFrame / 20, own(logic, M::kScriptVar_BossIntroActive), own(logic, M::kScriptVar_BossDefeated),
                      own(logic, M::kHealthBar), mFlow.levelText(M::kScriptVar_Morthane_AttunedFamily).c_str(),
                      mFlow.levelText(S::Morthane::kFamilies[S::Morthane::kFlame].mCountVariable).c_str(),
                      mFlow.levelText(S::Morthane::kFamilies[S::Morthane::kWater].mCountVariable).c_str(),
                      setSize(S::BossEvents::kMorthaneGroup), setSize(M::kVortexGroup), actorsOf(M::kBossActor), enemiesAlive(),
                      profileBit(M::kFlagMet), profileBit(M::kFlagBeaten), profileBit(M::kFlagHard));
        mTrace.line("%s", line);
        if (G::CActor* boss = bossOf()) {
            mTrace.line("  boss health %.1f of %.1f buffs:%s", double(G::getAttributeVector(boss, 0).x),
                        double(G::getAttributeVector(boss, 1).x), activeBuffNames(boss).c_str());
        }
        std::string stats = "  hero 1 stats:";
        const S::CPlayerInfo* info = S::PlayerInfo::getOrCreate(mpHero);
        for (const Stat& stat : kStats) {
            char text[64];
            std::snprintf(text, sizeof text, " %s %.0f", stat.mpName,
                          info ? double(info->mLifetimeStats.getValue(stat.mId, stat.mKey)) : -1.0);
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

bool heardName(const char* name)
{
    for (const std::string& entry : heard())
        if (entry == name)
            return true;
    return false;
}

// The boss's frame abilities, his strikes and the phase-three ones, watched
// by name.
constexpr const char* kWatched[] = {"Boss_Morthane_Spawn",        "Boss_Morthane_Arena_Spawn",
                                    "Boss_Morthane_Taunt",        "Boss_Morthane_Hit_Reaction",
                                    "Boss_Morthane_Lunge",        "Boss_Morthane_BackAttack",
                                    "Boss_Morthane_Slash",        "Boss_Morthane_SpinKick",
                                    "Boss_Morthane_DoubleStrike", "Boss_Morthane_Meditate",
                                    "Morthane_Leap_Attack_Phase3", "Morthane_Leap_Attack",
                                    "Boss_Morthane_Death"};

// The boss's place, health and the watched abilities that run, each at its
// current element, or that he is gone.
std::string frameLine(G::CActor* boss)
{
    if (!boss)
        return "boss gone";
    std::string running;
    for (const char* name : kWatched)
        if (G::CAbility* ability = EnemyStage::Stage::ability(boss, name); ability && ability->isRunning()) {
            const std::string element = EnemyStage::Stage::currentElement(ability);
            running += std::string(" ") + name + (element.empty() ? "" : " at " + element);
        }
    char line[400];
    const Kiv::Math::Vector3 p = boss->getPosition();
    std::snprintf(line, sizeof line, "boss at (%.1f %.1f) health %.1f of %.1f, running:%s", double(p.x), double(p.z),
                  double(G::getAttributeVector(boss, 0).x), double(G::getAttributeVector(boss, 1).x),
                  running.empty() ? " nothing" : running.c_str());
    return line;
}

void hitBoss(ScenarioTrace& trace, G::CActor* hero, G::CActor* boss, float amount)
{
    S::DamageHit blow;
    blow.mpAttacker = hero;
    blow.mpVictim = boss;
    blow.mValue = amount;
    const S::DamageOutcome outcome = S::dealDamage(blow);
    trace.line("  hit for %.1f: dealt %.1f", double(amount), double(outcome.mRecord.amount()));
}

// The Rooftops boss room of a host sharing it with one remote peer, or of
// the replaying client, with the two heroes under the same ids on both.
struct RooftopsRoom {
    explicit RooftopsRoom(S::GameRole role) : flow("Rooftops", 5, role, true) {}
    bool open(ScenarioTrace& trace)
    {
        if (!flow.ready() || !useShippedChapter(flow.world(), "Rooftops")) {
            trace.line("world not ready");
            return false;
        }
        G::foldBuffDefinitions();
        // The session plays the room's level, where the spawns land.
        flow.sessionOnLevel();
        return true;
    }
    RogueFlowWorld flow;
};

// The host's side of a Rooftops boss-room scene: the heroes first, as the
// replay makes them, so that their world ids are the same on both sides;
// then the event listener and the room's spots, the first hero the local
// player. Answers the heroes, none when they could not be made.
std::array<G::CActor*, 2> startHostScene(ScenarioTrace& trace, RogueFlowWorld& flow)
{
    const std::array<G::CActor*, 2> heroes = addHeroes(flow);
    if (!heroes[0]) {
        trace.line("no heroes");
        return heroes;
    }
    G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
    flow.instantiate("Test_MorthaneEventListener");
    placeMorthaneBossRoom();
    S::PlayerSlots::assign(heroes[0], 0);
    G::ActorHelpers::setLocalPlayerActor(heroes[0], 0, 0);
    return heroes;
}

} // namespace

void runBossMorthane(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    heard().clear();
    RooftopsRoom room(S::GameRole::kHost);
    if (!room.open(trace))
        return;
    RogueFlowWorld& flow = room.flow;
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "boss-morthane");
    const std::array<G::CActor*, 2> heroes = startHostScene(trace, flow);
    if (!heroes[0])
        return;
    // The powers' trackers, as the powers apply them (replicated).
    give(heroes[0], "Buff_PowerCountTracker_Flame", 3);
    give(heroes[1], "Buff_PowerCountTracker_Water", 2);
    Recorder recorder(trace, flow, peer, heroes[0]);
    auto run = [&](G::WeakHandle& logic, float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDelta) {
            flow.frame(kDelta);
            recorder.frame(logic);
        }
    };

    trace.line("a normal fight: Boss_Morthane starts");
    G::WeakHandle logic = flow.instantiate(M::kName);
    run(logic, 10.0f);
    // At a tenth of his health his own tree reports the phase's end.
    trace.line("the boss's health set to a tenth of his maximum");
    if (G::CActor* boss = bossOf())
        G::ActionModifyAttribute(G::ActorReference(boss), G::ActionModifyAttribute::kSetBase, 0, 0,
                                 0.1f * G::getAttributeVector(boss, 1).x)
            .execute(false);
    for (float waited = 0.0f; waited < 3.0f && !heardName("Boss_Morthane_Phase2_Transition"); waited += kDelta)
        run(logic, kDelta);
    if (!heardName("Boss_Morthane_Phase2_Transition")) {
        trace.line("driver: the tree raised no phase-two transition in 3 s; it is raised");
        flow.raiseOnAll(M::kPhase2Transition);
    }
    run(logic, 24.0f);
    if (!heardName("Boss_Morthane_Phase3_Transition")) {
        trace.line("driver: no meditation ended the phase; its end event is raised");
        flow.raiseOnAll(M::kPhase3Transition);
        run(logic, 6.0f);
    }
    trace.line("driver: the boss's death raises his defeat");
    flow.raiseOnAll(M::kDefeated);
    run(logic, 20.0f);

    trace.line("a challenge fight in a hard room");
    if (G::CActor* boss = bossOf())
        G::ActionActorDestroy(G::getWorldId(boss), true).execute(false);
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
    flow.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, 1);
    G::WeakHandle challenge = flow.instantiate(M::kName);
    run(challenge, 10.0f);
    trace.line("driver: the boss's death raises his defeat");
    flow.raiseOnAll(M::kDefeated);
    run(challenge, 20.0f);

    trace.line("host end state");
    recorder.second(challenge);
    trace.line("peer received %zu packets", peer.count());
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
}

void runMorthaneFrame(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    heard().clear();
    RooftopsRoom room(S::GameRole::kHost);
    if (!room.open(trace))
        return;
    RogueFlowWorld& flow = room.flow;
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "morthane-frame");
    // The heroes hold no power, so the third phase attunes the boss to
    // Astral.
    const std::array<G::CActor*, 2> heroes = startHostScene(trace, flow);
    if (!heroes[0])
        return;
    Recorder recorder(trace, flow, peer, heroes[0]);
    std::string last;
    float clock = 0.0f;
    // The host presents too: its animations (keys and rates) and effects.
    EnemyStage::Stage::PresentationTrace presentation(trace, &clock);
    // Frame by frame: the recorder's lines, and the boss's line whenever it
    // changed.
    auto run = [&](G::WeakHandle& logic, float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDelta) {
            flow.frame(kDelta);
            clock += kDelta;
            recorder.frame(logic);
            const std::string line = frameLine(bossOf());
            if (line != last)
                trace.line("  %.2f s %s", double(clock), line.c_str());
            last = line;
        }
    };

    trace.line("the room's encounter starts: Boss_Morthane spawns the boss at his start locator");
    G::WeakHandle logic = flow.instantiate(M::kName);
    run(logic, 8.0f);
    G::CActor* boss = bossOf();
    if (!boss) {
        trace.line("no boss");
        S::PlayerSlots::assign(nullptr, 0);
        G::setServer(false);
        return;
    }
    for (const char* name : kWatched) {
        trace.line("%s as built", name);
        EnemyStage::Stage::traceTimeline(trace, EnemyStage::Stage::ability(boss, name), true);
    }
    trace.line("the boss's buffs:%s", activeBuffNames(boss).c_str());
    trace.line("a plain hit, then a hit that finds the stagger buff");
    hitBoss(trace, heroes[0], boss, 100.0f);
    run(logic, kDelta);
    give(boss, "Buff_Stagger_Power", 1);
    run(logic, kDelta);
    trace.line("  the stagger buff %s", activeBuffNames(boss).find(" Buff_Stagger_Power") != std::string::npos
                                             ? "is on"
                                             : "is not on");
    hitBoss(trace, heroes[0], boss, 100.0f);
    run(logic, kDelta);
    trace.line("  after the hit the stagger buff %s",
               activeBuffNames(boss).find(" Buff_Stagger_Power") != std::string::npos ? "stays" : "is gone");
    trace.line("the taunt");
    EnemyStage::Stage::play(boss, "Boss_Morthane_Taunt", heroes[0]);
    run(logic, 1.0f);

    trace.line("the boss's health set to a tenth of his maximum: his tree reports the phase's end");
    G::ActionModifyAttribute(G::ActorReference(boss), G::ActionModifyAttribute::kSetBase, 0, 0,
                             0.1f * G::getAttributeVector(boss, 1).x)
        .execute(false);
    for (float waited = 0.0f; waited < 3.0f && !heardName("Boss_Morthane_Phase2_Transition"); waited += kDelta)
        run(logic, kDelta);
    if (!heardName("Boss_Morthane_Phase2_Transition"))
        trace.line("driver: the tree raised no phase-two transition in 3 s");
    trace.line("the encounter queues the meditation; it ends in the third phase");
    for (float waited = 0.0f; waited < 30.0f && !heardName("Boss_Morthane_Phase3_Transition"); waited += kDelta)
        run(logic, kDelta);
    run(logic, 6.0f);
    if ((boss = bossOf()) == nullptr) {
        trace.line("no boss after the meditation");
        S::PlayerSlots::assign(nullptr, 0);
        G::setServer(false);
        return;
    }
    trace.line("  maximum health %.1f, health %.1f; buffs:%s", double(G::getAttributeVector(boss, 1).x),
               double(G::getAttributeVector(boss, 0).x), activeBuffNames(boss).c_str());

    trace.line("a blow past his health: his death holds without the teleport-out marker");
    hitBoss(trace, heroes[0], boss, G::getAttributeVector(boss, 0).x + 100.0f);
    run(logic, 6.0f);
    trace.line("the marker goes on, as the narrative ending applies it in a run: the boss sinks and is gone "
               "3.0 s later");
    if ((boss = bossOf()) != nullptr)
        give(boss, "Buff_Boss_Narrative_TeleportOut", 1);
    run(logic, 4.0f);
    trace.line("the clock runs on");
    run(logic, 2.0f);

    trace.line("host end state");
    recorder.second(logic);
    trace.line("peer received %zu packets", peer.count());
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
}

namespace {

// The client's side of the Rooftops scenes; with `present`, its own
// presentation log under its clock.
void replayRooftops(ScenarioTrace& trace, const std::string& frames, bool present)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RooftopsRoom room(S::GameRole::kClient);
        if (!room.open(trace))
            return;
        RogueFlowWorld& flow = room.flow;
        // The two heroes under the host's ids, so that what the host sends
        // finds its place.
        addHeroes(flow);
        becomeReplayClient();
        S::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        float clock = 0.0f;
        std::optional<EnemyStage::Stage::PresentationTrace> presentation;
        if (present)
            presentation.emplace(trace, &clock);
        G::setNetworkedSession(true);
        // The client's clock runs with the host's, so that its buffs run out
        // when the host's do.
        own.feedWithHostClock(
            trace, frames, kDelta,
            [&] {
                flow.frame(kDelta);
                clock += kDelta;
                G::ActionQueue::flush();
            },
            [] { G::ActionQueue::flush(); });
        presentation.reset();
        G::setNetworkedSession(false);
        trace.line("client end state");
        if (G::CActor* boss = bossOf())
            trace.line("  boss buffs:%s", activeBuffNames(boss).c_str());
        trace.line("  variables attuned %s flame %s water %s challenge %s",
                   flow.levelText(M::kScriptVar_Morthane_AttunedFamily).c_str(),
                   flow.levelText(S::Morthane::kFamilies[S::Morthane::kFlame].mCountVariable).c_str(),
                   flow.levelText(S::Morthane::kFamilies[S::Morthane::kWater].mCountVariable).c_str(),
                   flow.levelText(S::kRogueVar_CurrentRoomChallenge).c_str());
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace

void replayBossMorthane(ScenarioTrace& trace, const std::string& frames) { replayRooftops(trace, frames, false); }

} // namespace Kiv::Testing

namespace Kiv::Testing {

// The frame's frames replay as the encounter's do, the client presenting.
void replayMorthaneFrame(ScenarioTrace& trace, const std::string& frames) { replayRooftops(trace, frames, true); }

} // namespace Kiv::Testing
