// The generated encounter on a host with one remote peer ("encounter"), on
// the fake clock with the log captured from level 1: two heroes and an
// encounter generated from the shipped Docks chapter map (its enemy
// entries and spawn profiles) in a middle combat room of mode kind 2. The spawn steps spawn
// real enemies of the AI actor archetype from their actor records at the
// room's clearings and mouseholes; the trace shows the generated lines, the wave events
// with their ids, frame by frame the wave counters and the rank totals,
// each actor with its place, buffs and their overrides, and every packet
// the peer gets in hex. The driver kills the living enemies once a wave is
// fully out, until the room finishes with its slow-motion beat. Then the
// early ends:
// forced, graceful, and a hub mode that waits for its end-of-wave reward.
// The cleared run's frames replay in a client world, which shows the same
// actors and buffs and sends nothing back.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/EncounterScene.h"
#include "Testing/Scenarios/EnemyCurrency.h"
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

constexpr uint32_t kListener = Kiv::Base::hashFnv1a("Test_EncounterScenarioListener");
constexpr const char* kHeroDefinition = "Test_EncounterHero";
constexpr uint64_t kDeadFlag = 0x800;

struct Heard {
    uint32_t mEvent;
    const char* mpName;
};

const Heard kHeard[] = {
    {0, "encounterSpawner_TriggerWave_0"},
    {0, "encounterSpawner_TriggerWave_1"},
    {0, "encounterSpawner_TriggerWave_2"},
    {EndOfWaveReward, "EndOfWaveReward"},
    {encounterSpawner_AllEnemiesDefeated, "encounterSpawner_AllEnemiesDefeated"},
};

// Every buff the heroes carry or the encounter applies; none does anything
// here, the trace shows who bears which with what overrides.
const char* const kBuffs[] = {
    "Buff_Vonnel",
    "Buff_SpawnedActor_Standard",
    "Buff_ActorScaling_Base",
    "Buff_Elite_Veteran",
    "Buff_Elite_Champion",
    "Buff_Grade_Brute",
    "Buff_NarrativeMarker_CommonEnemy",
    "Buff_NarrativeMarker_VeteranEnemy",
    "Buff_NarrativeMarker_ChampionEnemy",
    "Buff_GracefulDespawn",
    "Buff_GracefulDespawn_Marker",
    "Buff_GracefulDespawn_AfterDuration",
    "Buff_Invulnerability",
    "Buff_Shimmering_Enemy_Pacing",
    "Buff_Currency_GrantOnDeath",
    "Test_EncounterWatch",
};

constexpr const char* kWatch = "Test_EncounterWatch";

std::vector<std::string>& heard()
{
    static std::vector<std::string> names;
    return names;
}

uint32_t heardEvent(int32_t index)
{
    return index < 3 ? waveEventId(index) : kHeard[index].mEvent;
}

uint32_t note(G::LevelLogicRunContext&, int32_t index)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s (0x%08x)", kHeard[index].mpName, heardEvent(index));
    heard().push_back(line);
    return 1;
}

void buildListener(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kHeard)); ++i) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, heardEvent(i));
        G::CallbackParams params;
        params.setCallback(&note, i);
        if (node)
            node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
    }
    G::ScratchArena::close(&scope);
}

// The enemies of the shipped Docks chapter map.
constexpr SceneActorRecord kChapterEnemies[] = {
    {"*Nibbots*", 0.4f},            {"*Nibbots_Pulser*", 0.5f},        {"*Nibbots_MiniMine*", 0.3f},
    {"*ThornSoldier_Sword*", 0.6f}, {"*ThornSoldier_Shuriken*", 0.6f}, {"*FeralRat*", 0.4f},
};

// The actor records of the scene: the stray opponent, the heroes, and the
// chapter's enemies the shipped data lacks.
std::string encounterSource()
{
    return aiActorRecord("Enemy_Grunt", 0.5f) + aiActorRecord(kHeroDefinition, 0.6f) +
           missingActorRecords(kChapterEnemies);
}

const char* definitionName(uint32_t id)
{
    const char* enemy = sceneActorName(id, kChapterEnemies);
    return enemy ? enemy : nameOfHash(id, {"Enemy_Grunt", kHeroDefinition});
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

// The level of a generated encounter: its records (the encounter's, the
// enemies' and the heroes' actors, the enemies' currency), the game's
// archetypes, the buffs and the room's clearings. A host also has the
// level-logic definitions, the listener and two heroes.
class EncounterScene {
public:
    EncounterScene(int32_t kind, bool host) : mWorld(kind, 11, Kiv::Testing::hostOrClient(host), true)
    {
        heard().clear();
        mbChapter = useShippedChapter(mWorld.world(), "Docks");
        mLoaded = mWorld.load(encounterSource());
        // A middle room of the chapter: two enemy types.
        mWorld.room(3, 2);
        // The enemies' currency on death: the mode's enemy count and room
        // divisors, the balancers of the room (mode kind 2 and the hub's 10).
        for (const auto& [offset, word] : modeCurrencyWords())
            mWorld.world().setModeI32(offset, word);
        mbCurrency = loadCurrencyBalancers({{2, 3}, {10, 3}});
        // Made actors go into the session's level.
        mpSession = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        if (mpSession)
            mpSession->setLevel(mWorld.world().mpLevel);
        linkMarkerBuffs(kBuffs, kWatch);
        std::vector<TestBuff> descriptors;
        for (const char* name : kBuffs)
            descriptors.push_back({name, 0, 1, true, false, false});
        mbBuffs = loadBuffDescriptors(descriptors);
        addClearings();
        G::seedSpawnShuffles(7);
        if (!host)
            return;
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        start(kListener);
    }
    ~EncounterScene()
    {
        S::Testing::clearRegistries();
        heard().clear();
        watchedEncounterEvents().clear();
        G::setServer(false);
        G::setClient(false);
    }
    EncounterScene(const EncounterScene&) = delete;
    EncounterScene& operator=(const EncounterScene&) = delete;

    bool ready() { return mbChapter && mLoaded.empty() && mbBuffs && mbCurrency && mpSession && mWorld.ready(); }

    G::WeakHandle start(uint32_t definition)
    {
        auto* logic =
            G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, definition);
        return G::WeakHandle(logic);
    }

    // An actor of the AI actor archetype, made and spawned as the host makes
    // actors (the peer gets both), on the team with the buffs.
    static G::CActor* addActor(const char* definition, uint8_t team, const Kiv::Math::Vector3& at,
                               std::initializer_list<const char*> buffs)
    {
        G::CActor* actor = addSceneActor(definition, team, at);
        if (!actor)
            return nullptr;
        for (const char* buff : buffs)
            G::ActionApplyBuff(actor, actor, Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0,
                               0)
                .execute(false);
        return actor;
    }
    // A hero: the player flags, the hero buff and the watch.
    static G::CActor* addHero(const Kiv::Math::Vector3& at)
    {
        G::CActor* hero = addActor(kHeroDefinition, 1, at, {});
        if (!hero)
            return nullptr;
        G::changeWorldFlags(hero, 0x1 | 0x20 | 0x20000, true);
        for (const char* buff : {"Buff_Vonnel", kWatch})
            G::ActionApplyBuff(hero, hero, Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
        return hero;
    }

    S::Testing::EncounterWorld mWorld;
    std::string mLoaded;

private:
    void addClearings()
    {
        G::CLevel* level = mWorld.world().mpLevel;
        G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
        if (!locators)
            return;
        const struct {
            const char* mpName;
            float mX;
            float mZ;
            uint32_t mArea;
        } spots[] = {{"Clearing_North", 0.0f, 6.0f, S::RoomNames::currentRoomClearingHash()},
                     {"Clearing_East", 6.0f, 0.0f, S::RoomNames::currentRoomClearingHash()},
                     {"Clearing_West", -6.0f, 0.0f, S::RoomNames::currentRoomClearingHash()},
                     {"Clearing_Elite", 0.0f, -6.0f, S::RoomNames::currentRoomEliteClearingHash()},
                     // Rats come out of the mouseholes.
                     {"Mousehole_South", 0.0f, -9.0f, S::RoomNames::roomNameHash(S::RoomNames::RoomPosition::kCurrent, "Mousehole")}};
        for (const auto& spot : spots) {
            const uint32_t name = Kiv::Base::hashFnv1a(spot.mpName);
            const Kiv::Math::Matrix4 transform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, spot.mX, 0, spot.mZ, 1}};
            locators->setLocator(name, transform, 0, true);
            locators->addAlias(name, spot.mArea);
        }
    }

    G::CGameSession* mpSession = nullptr;
    bool mbChapter = false;
    bool mbBuffs = false;
    bool mbCurrency = false;
};

class EncounterHost {
public:
    EncounterHost(ScenarioTrace& trace, int32_t kind, bool recorded)
        : mTrace(trace), mScene(kind, true), mRoll(trace)
    {
        if (recorded)
            mPeer.recordFramesOf(trace, "encounter");
        mPeer.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
            const char* name = enginePacketName(packet.bytes);
            trace.line("  -> peer: %s %s", name ? name : packet.name.c_str(), hexPacked(packet.bytes).c_str());
        });
    }
    ~EncounterHost() { G::ActionQueue::flush(); }

    bool ready()
    {
        if (!mScene.ready())
            return false;
        const Kiv::Math::Vector3 spots[2] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
        for (const Kiv::Math::Vector3& at : spots)
            if (!EncounterScene::addHero(at))
                return false;
        // A spawned opponent outside the encounter's tracked set (another
        // logic's), watching.
        G::CActor* stray = EncounterScene::addActor("Enemy_Grunt", 2, {0.0f, 0.0f, 9.0f},
                                                    {"Buff_SpawnedActor_Standard", kWatch});
        if (!stray)
            return false;
        mTrace.line("a spawned opponent outside the encounter: Enemy_Grunt #%llu",
                    static_cast<unsigned long long>(G::getWorldId(stray)));
        G::ActionQueue::flush();
        mRoll.list();
        return true;
    }

    void raise(uint32_t event, const char* name)
    {
        mTrace.line("raise %s (0x%08x) on every level logic", name, event);
        G::LevelEventArgs arguments;
        G::CLevelLogic::fireOnAll(event, &arguments);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            const float delta = 0.1f;
            const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
            G::beginWorldFrame(milliseconds, milliseconds, G::getFrameNumber() + 1, delta, delta);
            G::runWorldFrame();
            writeFrame();
        }
    }
    // Frames until the logic is gone (a frame more), the named event was
    // heard or the limit; once a wave is fully out its living enemies die,
    // one a frame.
    void clear(int limit, const char* until = nullptr)
    {
        for (int i = 0; i < limit && logic() && !wasHeard(until); ++i) {
            frames(1);
            G::CLevelLogic* running = logic();
            if (running && own(running, encounterSpawner_RemainingWaveEnemies) == 0)
                killOne();
        }
        frames(1);
    }
    static bool wasHeard(const char* name)
    {
        for (const std::string& entry : heard())
            if (name && entry.rfind(name, 0) == 0)
                return true;
        return false;
    }
    void killOne()
    {
        G::CActorSet* set = G::findTrackedActorSet(mSet, encounterSpawner_Enemies);
        for (uint32_t i = 0; set && i < set->getCount(); ++i) {
            G::CActor* enemy = set->get(i);
            if (!enemy || (G::getWorldFlags(enemy) & kDeadFlag))
                continue;
            mTrace.line("%s #%llu dies", definitionName(enemy->mDefinitionId),
                        static_cast<unsigned long long>(G::getWorldId(enemy)));
            G::ActionActorDie(enemy, nullptr, 0, Kiv::Math::Vector3{0.0f, 0.0f, 1.0f}, 1.0f).execute(false);
            G::ActionQueue::flush();
            return;
        }
    }
    void writeFrame()
    {
        G::CLevelLogic* running = logic();
        if (running)
            mTrace.line("frame at %.1f s: wave %d requested %d triggered %d remaining %d (wave) %d (encounter) of "
                        "%d; common %d veteran %d champion %d",
                        static_cast<double>(G::getWorldTime()), own(running, encounterSpawner_CurrentWave),
                        own(running, encounterSpawner_RequestedWave), own(running, encounterSpawner_LastTriggeredWave),
                        own(running, encounterSpawner_RemainingWaveEnemies),
                        own(running, encounterSpawner_RemainingEncounterEnemies),
                        own(running, encounterSpawner_TotalEncounterEnemies),
                        level(kScriptVar_EncounterBuilder_CommonCount), level(kScriptVar_EncounterBuilder_VeteranCount),
                        level(kScriptVar_EncounterBuilder_ChampionCount));
        else
            mTrace.line("frame at %.1f s: the encounter logic is gone; common %d veteran %d champion %d",
                        static_cast<double>(G::getWorldTime()), level(kScriptVar_EncounterBuilder_CommonCount),
                        level(kScriptVar_EncounterBuilder_VeteranCount),
                        level(kScriptVar_EncounterBuilder_ChampionCount));
        for (; mHeardSeen < heard().size(); ++mHeardSeen)
            mTrace.line("  heard %s", heard()[mHeardSeen].c_str());
        const double speed = S::getSimulationSpeed();
        if (speed != mSpeed)
            mTrace.line("  simulation speed %.4f", speed);
        mSpeed = speed;
        writeWatched();
        writeLines();
        mRoll.list();
    }
    void writeWatched()
    {
        for (const std::string& line : watchedEncounterEvents())
            mTrace.line("  buff event: %s", line.c_str());
        watchedEncounterEvents().clear();
    }
    void writeProblems()
    {
        for (Kiv::Base::LogLevel level : {Kiv::Base::kLogWarning, Kiv::Base::kLogError})
            for (const std::string& line : mScene.mWorld.lines(level))
                mTrace.line("  problem %s", flatLogText(line).c_str());
    }
    void writeLines()
    {
        const std::vector<std::string> lines = mScene.mWorld.lines(Kiv::Base::kLogInfo);
        for (; mLinesSeen < lines.size(); ++mLinesSeen)
            mTrace.line("  log %s", flatLogText(lines[mLinesSeen]).c_str());
    }
    // A hub kind leaves the room's picks to its own steps: a hub run picks
    // as a chapter room, then becomes the hub.
    void instantiate(int32_t hubKind = 0)
    {
        S::EncounterRoster::instance().selectForRoom(S::ChapterHelpers::encounterChapterMap());
        if (hubKind != 0) {
            mTrace.line("the room's picks made, the mode becomes kind %d", hubKind);
            mScene.mWorld.world().setModeI32(S::GameModeLayout::kModeKind, hubKind);
        }
        mTrace.line("instantiate Rogue_EncounterBuilder");
        mLogic = mScene.start(Kiv::Base::hashFnv1a("Rogue_EncounterBuilder"));
        writeLines();
        raise(LevelLogic_OnInstantiated, "LevelLogic_OnInstantiated");
        writeWatched();
    }
    void finish() { mTrace.line("the peer received %zu packets", mPeer.count()); }

    std::string loaded() const { return mScene.mLoaded; }
    const char* why() { return !mScene.ready() ? (mScene.mWorld.ready() ? " (buffs)" : " (world)") : " (heroes)"; }

private:
    G::CLevelLogic* logic() { return G::componentAs<G::CLevelLogic>(mLogic.resolve()); }
    static int32_t own(G::CLevelLogic* logic, uint32_t key)
    {
        const void* stored = logic->mVariables.find(key, false);
        int32_t value = -99;
        if (stored)
            std::memcpy(&value, stored, sizeof value);
        return value;
    }
    static int32_t level(uint32_t key) { return S::LevelVariables::getInt(key, -99); }

    ScenarioTrace& mTrace;
    EncounterScene mScene;
    RecordingConnection mPeer;
    Roll mRoll;
    G::WeakHandle mLogic;
    G::WeakHandle mSet;
    size_t mHeardSeen = 0;
    size_t mLinesSeen = 0;
    double mSpeed = 1.0;
};

void runCleared(ScenarioTrace& trace)
{
    trace.line("== a cleared encounter, mode kind 2");
    EncounterHost host(trace, 2, true);
    if (!host.ready()) {
        trace.line("world not ready: %s%s", host.loaded().c_str(), host.why());
        host.writeProblems();
        return;
    }
    host.instantiate();
    host.clear(120);
    host.finish();
}

void runEarlyEnd(ScenarioTrace& trace, uint32_t event, const char* name)
{
    trace.line("== %s", name);
    EncounterHost host(trace, 2, false);
    if (!host.ready())
        return;
    host.instantiate();
    host.frames(24);
    host.raise(event, name);
    host.frames(2);
    host.finish();
}

void runHub(ScenarioTrace& trace)
{
    trace.line("== a hub mode (kind 10) waits for the end-of-wave reward");
    EncounterHost host(trace, 2, false);
    if (!host.ready())
        return;
    host.instantiate(10);
    host.clear(60, "EndOfWaveReward");
    host.frames(3);
    host.raise(EndOfWaveRewardPicked, "EndOfWaveRewardPicked");
    host.frames(12);
    host.raise(encounterSpawner_ForceEndEncounter, "encounterSpawner_ForceEndEncounter");
    host.frames(2);
    host.finish();
}

} // namespace

void runEncounter(ScenarioTrace& trace)
{
    runCleared(trace);
    runEarlyEnd(trace, encounterSpawner_ForceEndEncounter, "encounterSpawner_ForceEndEncounter");
    runEarlyEnd(trace, encounterSpawner_GracefulEndEncounter, "encounterSpawner_GracefulEndEncounter");
    runHub(trace);
    trace.line("end");
}

void replayEncounter(ScenarioTrace& trace, const std::string& frames)
{
    {
        EncounterScene scene(2, false);
        if (!scene.ready()) {
            trace.line("world not ready: %s", scene.mLoaded.c_str());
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
        Roll roll(trace);
        trace.line("client world");
        double speed = S::getSimulationSpeed();
        own.feed(trace, frames, [&] {
            G::ActionQueue::flush();
            roll.list();
            if (S::getSimulationSpeed() != speed)
                trace.line("  simulation speed %.4f", S::getSimulationSpeed());
            speed = S::getSimulationSpeed();
        });
        G::ActionQueue::flush();
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setNetworkedSession(false);
    trace.line("end");
}

} // namespace Kiv::Testing
