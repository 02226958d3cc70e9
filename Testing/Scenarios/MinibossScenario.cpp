// A mini-boss room on a host with one remote peer ("miniboss"), on the fake
// clock: the shipped Junkyard chapter's room 12, whose encounter names
// "Miniboss_Nightwatch" (its mini-boss profile and adds from the shipped
// data);
// "Rogue_EncounterBuilder_Boss" starts it, the set spawns its mini-bosses
// and adds through the profile spawner and the adds spawners. The world is
// the encounter's: a game session, the game's archetypes, actor records for
// the actors the shipped data lacks, two heroes made through the replicated
// actions. Per frame the level logics
// alive, the spawn variables, the events heard, the buff events the heroes
// heard, the simulation speed, every actor with its buffs and the log. The
// spawned adds and mini-bosses die: a repeating slot restarts its spawner
// 0.5 s after its adds died, the last mini-boss ends the fight and every
// adds spawner with it. An ordinary room, a hard room (two bosses, two waves
// of adds B, the random allies), and a wipe. The ordinary room's peer frames
// are printed in hex; the replay feeds them to a client world, which ends
// with the host's actors and buffs and sends nothing back.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/MinibossAdds.h"
#include "Common/Behaviors/LevelLogic/MinibossSets.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivBase/Components/ComponentPool.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/EncounterScene.h"
#include "Testing/Scenarios/EnemyCurrency.h"
#include "Client/App/GamePackets.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>


namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using namespace Kiv::Solvane::EncounterIds;

constexpr uint32_t kListener = Kiv::Base::hashFnv1a("Test_MinibossScenarioListener");
// The Junkyard room the shipped Nightwatch encounter is fought in, and the
// statistic that names its mini-boss.
constexpr int32_t kRoom = 12;
constexpr int32_t kNightwatch = 87;

struct Heard {
    uint32_t mEvent;
    const char* mpName;
};

const Heard kHeard[] = {
    {encounterSpawner_AllEnemiesDefeated, "encounterSpawner_AllEnemiesDefeated"},
    {S::EncounterHelperIds::LogicEvent_MinibossEncounterComplete, "LogicEvent_MinibossEncounterComplete"},
};

std::vector<std::string>& heard()
{
    static std::vector<std::string> names;
    return names;
}

uint32_t note(G::LevelLogicRunContext&, int32_t index)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s (0x%08x)", kHeard[index].mpName, kHeard[index].mEvent);
    heard().push_back(line);
    return 1;
}

void buildListener(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kHeard)); ++i) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, kHeard[i].mEvent);
        G::CallbackParams params;
        params.setCallback(&note, i);
        if (node)
            node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
    }
    G::ScratchArena::close(&scope);
}

constexpr const char* kHeroDefinition = "Test_MinibossHero";
// The actors of the shipped Nightwatch encounter: its mini-boss, its adds A,
// B and C, the hard room's reliable allies.
constexpr SceneActorRecord kSceneActors[] = {
    {"*Miniboss_ThornSoldier_Spear*", 1.2f}, {"*GrimVelk_Crossbow*", 0.6f}, {"*GrimVelk_Mace*", 0.6f},
    {"*Nibbots_RiotGuard*", 0.7f},          {"*Nibbots*", 0.4f},            {"*SuperSoldier_Vanguard*", 0.8f},
};
constexpr uint64_t kDeadFlag = 0x800;
constexpr const char* kWatch = "Test_MinibossWatch";

// Every buff the heroes carry or the fight applies; none does anything
// here, the trace shows who bears which with what overrides.
const char* const kBuffs[] = {
    "Buff_Vonnel",
    "Buff_SpawnedActor_Standard",
    "Buff_ActorScaling_Base",
    "Buff_Elite_Veteran",
    "Buff_Elite_Champion",
    "Buff_NarrativeMarker_CommonEnemy",
    "Buff_NarrativeMarker_VeteranEnemy",
    "Buff_NarrativeMarker_ChampionEnemy",
    "Buff_NarrativeMarker_Miniboss",
    "Buff_GracefulDespawn",
    "Buff_GracefulDespawn_Marker",
    "Buff_GracefulDespawn_AfterDuration",
    "Buff_Invulnerability",
    "Buff_BossStatRewards",
    "Buff_Shimmering_Enemy_Pacing",
    "Buff_Currency_GrantOnDeath",
    kWatch,
};

const char* definitionName(uint32_t id)
{
    const char* actor = sceneActorName(id, kSceneActors);
    return actor ? actor : nameOfHash(id, {kHeroDefinition});
}

// Every actor of the world by world id, named "<definition> #<id>", with
// its team, dead flag and buffs (with their non-zero overrides); after each
// frame the lines that changed.
struct Roll : ActorRoll {
    explicit Roll(ScenarioTrace& trace)
        : ActorRoll(trace, [](G::CActor* actor) { return actorWithBuffs(actor, definitionName(actor->mDefinitionId)); })
    {
    }
};

// The actor records of the scene: the heroes, and the encounter's actors the
// shipped data lacks.
std::string minibossSource()
{
    return aiActorRecord(kHeroDefinition, 0.6f) + missingActorRecords(kSceneActors);
}

// The mini-boss room's world: the encounter records, the actor records,
// the game's archetypes, the buffs, the room's locators and a game
// session. A host also has the level-logic definitions, the listener, the
// room's picks and two heroes.
class MinibossHost {
public:
    MinibossHost(ScenarioTrace& trace, int32_t challenge, bool host)
        : mWorld(4, 9, Kiv::Testing::hostOrClient(host), true), mRoll(trace)
    {
        heard().clear();
        watchedEncounterEvents().clear();
        mbChapter = useShippedChapter(mWorld.world(), "Junkyard");
        mLoaded = mWorld.load(minibossSource());
        mpSession = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        if (mpSession)
            mpSession->setLevel(mWorld.world().mpLevel);
        linkMarkerBuffs(kBuffs, kWatch);
        std::vector<TestBuff> descriptors;
        for (const char* name : kBuffs)
            descriptors.push_back({name, 0, 1, true, false, false});
        mbBuffs = loadBuffDescriptors(descriptors);
        // The room first: the locators' aliases are the current room's.
        mWorld.room(5, 0, kRoom, kNightwatch);
        // The enemies' currency on death: the mode's enemy count and room
        // divisors, the balancer of the room.
        for (const auto& [offset, word] : modeCurrencyWords())
            mWorld.world().setModeI32(offset, word);
        mbCurrency = loadCurrencyBalancers({{4, 5}});
        addLocators();
        G::seedSpawnShuffles(7);
        if (!host)
            return;
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        start(kListener);
        S::EncounterRoster& roster = S::EncounterRoster::instance();
        const S::EncounterChapterMap chapter = S::ChapterHelpers::encounterChapterMap();
        roster.loadChapter(chapter);
        roster.selectForRoom(chapter);
        mWorld.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, challenge);
        // Every unlock passes, so the hard room's allies may come.
        mWorld.world().setLevelInt(S::GameModeHelpers::kUnlockAllVariable, 1);
    }
    ~MinibossHost()
    {
        G::ActionQueue::flush();
        S::Testing::clearRegistries();
        heard().clear();
        watchedEncounterEvents().clear();
        G::setServer(false);
        G::setClient(false);
    }
    MinibossHost(const MinibossHost&) = delete;
    MinibossHost& operator=(const MinibossHost&) = delete;

    bool worldReady() { return mbChapter && mLoaded.empty() && mbBuffs && mbCurrency && mpSession && mWorld.ready(); }
    bool ready() { return worldReady() && S::EncounterRoster::instance().selectedMiniboss(); }
    const char* why()
    {
        return !mbChapter       ? "chapter"
               : !mLoaded.empty() ? "records"
               : !mbBuffs       ? "buffs"
               : !mbCurrency    ? "currency records"
               : !mpSession     ? "session"
                                : "miniboss";
    }

    // Two heroes made as the host makes actors (the peer gets them): the
    // player flags, the hero buff and the watch.
    bool addHeroes(ScenarioTrace& trace)
    {
        for (float x : {-1.0f, 1.0f}) {
            G::CActor* hero = addSceneActor(kHeroDefinition, 1, {x, 0.0f, 0.0f});
            if (!hero)
                return false;
            G::changeWorldFlags(hero, 0x1 | 0x20 | 0x20000, true);
            for (const char* buff : {"Buff_Vonnel", kWatch})
                G::ActionApplyBuff(hero, hero, Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0,
                                   0)
                    .execute(false);
        }
        G::ActionQueue::flush();
        trace.line("two heroes; profile attribute 10 (runs started) %.2f",
                   static_cast<double>(S::PlayerProgression::attribute(S::EncounterHelperIds::kAttributeRunsStarted)));
        mRoll.list();
        return true;
    }

    G::WeakHandle start(uint32_t definition)
    {
        auto* logic =
            G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, definition);
        return G::WeakHandle(logic);
    }
    void begin(ScenarioTrace& trace)
    {
        trace.line("instantiate Rogue_EncounterBuilder_Boss and raise LevelLogic_OnInstantiated (0x%08x) on it",
                   LevelLogic_OnInstantiated);
        G::WeakHandle boss = start(Kiv::Base::hashFnv1a("Rogue_EncounterBuilder_Boss"));
        G::LevelEventArgs arguments;
        if (auto* logic = G::componentAs<G::CLevelLogic>(boss.resolve()))
            logic->fire(LevelLogic_OnInstantiated, &arguments);
        G::ActionQueue::flush();
    }
    void raise(ScenarioTrace& trace, uint32_t event, const char* name)
    {
        trace.line("raise %s (0x%08x) on every level logic", name, event);
        G::LevelEventArgs arguments;
        G::CLevelLogic::fireOnAll(event, &arguments);
        G::ActionQueue::flush();
    }
    void frames(ScenarioTrace& trace, int count, bool quiet = false)
    {
        for (int i = 0; i < count; ++i) {
            const float delta = 0.1f;
            const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
            G::beginWorldFrame(milliseconds, milliseconds, G::getFrameNumber() + 1, delta, delta);
            G::runWorldFrame();
            writeFrame(trace, quiet && i + 1 < count);
        }
    }
    // The frame's state; a quiet frame writes only what changed.
    void writeFrame(ScenarioTrace& trace, bool quiet)
    {
        std::string logics;
        for (G::Component* child = mWorld.world().mpLevel->firstChild(); child; child = child->nextSibling()) {
            auto* logic = G::componentAs<G::CLevelLogic>(child);
            if (!logic || G::getSlotTag(logic) == kListener)
                continue;
            const char* name = S::levelLogicDefinitionName(G::getSlotTag(logic));
            logics += std::string(logics.empty() ? "" : ", ") + (name ? name : "?");
        }
        char vars[160];
        std::snprintf(vars, sizeof vars, "rank %d team %d despawn %.1f armed07 %d", level(S::EncounterHelperIds::kScriptVar_EncounterBuilder_Rank),
                      level(S::EncounterSpawner::kScriptVar_EncounterBuilder_Team),
                      static_cast<double>(S::LevelVariables::getFloat(S::EncounterSpawner::kScriptVar_EncounterBuilder_DespawnAfter, -99.0f)),
                      level(S::MinibossSets::kScriptVar_Docks_Room_07_GauntletArmed));
        const std::string state = "logics [" + logics + "] " + vars;
        if (!quiet || state != mLastState)
            trace.line("frame at %.1f s: %s", static_cast<double>(G::getWorldTime()), state.c_str());
        mLastState = state;
        for (; mHeardSeen < heard().size(); ++mHeardSeen)
            trace.line("  heard %s", heard()[mHeardSeen].c_str());
        for (const std::string& line : watchedEncounterEvents())
            trace.line("  buff event: %s", line.c_str());
        watchedEncounterEvents().clear();
        const double speed = S::getSimulationSpeed();
        if (speed != mSpeed)
            trace.line("  simulation speed %.4f", speed);
        mSpeed = speed;
        writeLines(trace);
        mRoll.list();
        if (mpPeer) {
            const std::vector<SentPacket> packets = mpPeer->packets();
            for (; mFramesSeen < packets.size(); ++mFramesSeen) {
                const char* name = enginePacketName(packets[mFramesSeen].bytes);
                trace.line("  sent %s: %s", name ? name : packets[mFramesSeen].name.c_str(),
                           hexPacked(packets[mFramesSeen].bytes).c_str());
            }
        }
    }
    void writeLines(ScenarioTrace& trace)
    {
        const std::vector<std::string> lines = mWorld.lines(Kiv::Base::kLogInfo);
        for (; mLinesSeen < lines.size(); ++mLinesSeen)
            trace.line("  log %s", flatLogText(lines[mLinesSeen]).c_str());
    }
    // The living members of a tracked set die, through the replicated
    // death action.
    void kill(ScenarioTrace& trace, uint32_t set, const char* what)
    {
        G::CActorSet* group = G::findTrackedSet(set);
        std::vector<G::CActor*> living;
        for (uint32_t i = 0; group && i < group->getCount(); ++i)
            if (G::CActor* actor = group->get(i); actor && !(G::getWorldFlags(actor) & kDeadFlag))
                living.push_back(actor);
        trace.line("%zu of %s (set 0x%08x) die", living.size(), what, set);
        for (G::CActor* actor : living) {
            G::ActionActorDie(actor, nullptr, 0, Kiv::Math::Vector3{0.0f, 0.0f, 1.0f}, 1.0f).execute(false);
            G::ActionQueue::flush();
        }
    }
    // The tracked set of the adds spawner of the definition.
    uint32_t addsSet(const char* spawner)
    {
        const uint32_t key = Kiv::Base::hashFnv1a(spawner);
        for (G::Component* child = mWorld.world().mpLevel->firstChild(); child; child = child->nextSibling()) {
            auto* logic = G::componentAs<G::CLevelLogic>(child);
            if (!logic || G::getSlotTag(logic) != key)
                continue;
            for (G::LevelLogicCallback* node = logic->firstCallback(); node; node = node->mpNext)
                if (auto* dead = dynamic_cast<G::LevelLogicCallback_AllTrackedActorsDead*>(node))
                    return dead->mSetHash;
        }
        return 0;
    }

    static int32_t level(uint32_t key) { return S::LevelVariables::getInt(key, -99); }

    S::Testing::EncounterWorld mWorld;
    std::string mLoaded;
    const RecordingConnection* mpPeer = nullptr;
    Roll mRoll;

private:
    void addLocators()
    {
        G::CLevel* level = mWorld.world().mpLevel;
        G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
        if (!locators)
            return;
        const struct {
            const char* mpName;
            float mX;
            float mZ;
            uint32_t mAlias;
        } spots[] = {{"Clearing_North", 0.0f, 6.0f, S::RoomNames::currentRoomClearingHash()},
                     {"Clearing_East", 6.0f, 0.0f, S::RoomNames::currentRoomClearingHash()},
                     {"Clearing_West", -6.0f, 0.0f, S::RoomNames::currentRoomClearingHash()},
                     {"Spot_MinibossA", 0.0f, 9.0f, S::RoomNames::currentRoomMinibossHashA()},
                     {"Spot_MinibossB", -4.0f, 9.0f, S::RoomNames::currentRoomMinibossHashB()},
                     {"Spot_MinibossC", 4.0f, 9.0f, S::RoomNames::currentRoomMinibossHashC()}};
        for (const auto& spot : spots) {
            const uint32_t name = Kiv::Base::hashFnv1a(spot.mpName);
            const Kiv::Math::Matrix4 transform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, spot.mX, 0, spot.mZ, 1}};
            locators->setLocator(name, transform, 0, true);
            locators->addAlias(name, spot.mAlias);
        }
    }

    G::CGameSession* mpSession = nullptr;
    bool mbChapter = false;
    bool mbBuffs = false;
    bool mbCurrency = false;
    size_t mHeardSeen = 0;
    size_t mLinesSeen = 0;
    std::string mLastState;
    size_t mFramesSeen = 0;
    double mSpeed = 1.0;
};

void runRoom(ScenarioTrace& trace, int32_t challenge, bool recorded)
{
    trace.line("== room challenge %d", challenge);
    MinibossHost host(trace, challenge, true);
    if (!host.ready()) {
        trace.line("world not ready (%s): %s", host.why(), host.mLoaded.c_str());
        return;
    }
    RecordingConnection peer;
    if (recorded)
        peer.recordFramesOf(trace, "miniboss");
    host.mpPeer = &peer;
    // Runs started is kept as a float: the reached statistic takes its
    // whole part.
    const S::MetaRecord saved = S::GameStateRecord::instance()->mLifetime;
    S::GameStateRecord::instance()->mLifetime.mStats.setValue(S::EncounterHelperIds::kAttributeRunsStarted, 0, 3.75f);
    const bool heroes = host.addHeroes(trace);
    if (heroes)
        host.begin(trace);
    S::GameStateRecord::instance()->mLifetime = saved;
    if (!heroes)
        return;
    // Long enough for every add of the slot to be out (the shipped adds B
    // start after 6 s, one every 2 s).
    host.frames(trace, 110, true);
    const bool hard = challenge == 1 || challenge == 2;
    const char* spawner = hard ? "Rogue_EncounterBuilder_Boss_SpawnAdds_B" : "Rogue_EncounterBuilder_Boss_SpawnAdds_A";
    host.kill(trace, host.addsSet(spawner), spawner);
    host.frames(trace, 8, true);
    host.kill(trace, S::MinibossSets::trackedMinibossesSet, "the mini-bosses");
    host.frames(trace, 6, true);
    trace.line("peer received %zu packets", peer.count());
}

void runEarlyEnd(ScenarioTrace& trace, uint32_t event, const char* name)
{
    trace.line("== %s", name);
    MinibossHost host(trace, 0, true);
    if (!host.ready() || !host.addHeroes(trace))
        return;
    host.begin(trace);
    host.frames(trace, 2, true);
    host.raise(trace, event, name);
    host.frames(trace, 1);
    host.raise(trace, encounterSpawner_AllEnemiesDefeated, "encounterSpawner_AllEnemiesDefeated");
    host.frames(trace, 1);
}

} // namespace

void runMiniboss(ScenarioTrace& trace)
{
    runRoom(trace, 0, true);
    runRoom(trace, 1, false);
    runEarlyEnd(trace, LogicEvent_OnAllHeroesDown, "LogicEvent_OnAllHeroesDown");
    runEarlyEnd(trace, S::EncounterHelperIds::LogicEvent_ForceMinibossEncounterComplete,
                "LogicEvent_ForceMinibossEncounterComplete");
    trace.line("end");
}

void replayMiniboss(ScenarioTrace& trace, const std::string& frames)
{
    {
        MinibossHost client(trace, 0, false);
        if (!client.worldReady()) {
            trace.line("world not ready (%s): %s", client.why(), client.mLoaded.c_str());
            return;
        }
        // The scene is built: from here the client only takes the host's word.
        G::setNetworkedSession(true);
        becomeReplayClient();
        S::registerGamePackets();
        RecordingConnection own;
        own.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
            trace.line("  the client sent %s: %s", packet.name.c_str(), hexPacked(packet.bytes).c_str());
        });
        trace.line("client world");
        double speed = S::getSimulationSpeed();
        own.feed(trace, frames, [&] {
            G::ActionQueue::flush();
            client.mRoll.list();
            if (S::getSimulationSpeed() != speed)
                trace.line("  simulation speed %.4f", S::getSimulationSpeed());
            speed = S::getSimulationSpeed();
        });
        G::ActionQueue::flush();
        trace.line("own connection received %zu packets", own.count());
        G::setNetworkedSession(false);
    }
    G::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
