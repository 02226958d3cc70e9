// A hand-made room's encounter on a host with one remote peer ("roomwaves"),
// on the fake clock with a seeded shuffle: a Room record in definitions text
// with one variant of three wave sets (requirements 0, 0, 2) over real enemy
// actor records, spawned by the AI actor archetype at the room's named
// spawn points. The trace shows the wave logics the start event makes, per
// frame each logic's spawn state, the actors with their member buff and its
// stacks, the finished count, the events the level logics hear, the end
// position and label, and every packet the peer gets in hex. The driver
// kills a wave logic's members once all its steps are out. Then a table of
// short cases without the peer. The cleared run's frames replay in a client
// world, which shows the same members and sends nothing back.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"
#include "Common/Behaviors/LevelLogic/WaveLogic.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/ShuffleGenerator.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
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
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/EncounterScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using namespace Kiv::Solvane::RoomEncounterIds;

constexpr const char* kRoom = "Room_Waves";
constexpr uint32_t kListener = Kiv::Base::hashFnv1a("Test_RoomWavesListener");
constexpr uint32_t kEncounterLogic = Kiv::Base::hashFnv1a("EncounterLogic");
constexpr uint32_t kWaveLogic = Kiv::Base::hashFnv1a("WaveLogic");
constexpr uint64_t kDeadFlag = 0x800;

const char* const kSpawnPoints[] = {"Spawn_A", "Spawn_B", "Spawn_C"};

struct Heard {
    uint32_t mEvent;
    const char* mpName;
};

const Heard kHeard[] = {
    {LogicEvent_WaveLogicFinished, "LogicEvent_WaveLogicFinished"},
    {LogicEvent_EncounterCleared, "LogicEvent_EncounterCleared"},
    {LogicEvent_EncounterComplete, "LogicEvent_EncounterComplete"},
    {LogicEvent_ForceRoomEnd, "LogicEvent_ForceRoomEnd"},
};

std::vector<std::string>& heard()
{
    static std::vector<std::string> names;
    return names;
}

uint32_t note(G::LevelLogicRunContext&, int32_t index)
{
    heard().push_back(kHeard[index].mpName);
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

// One wave set: requirement, start delay, step pause, its waves (steps,
// enemy, spawn points).
struct WaveSpec {
    int32_t mSteps;
    const char* mpEnemy;
    std::vector<const char*> mPoints;
};
struct SetSpec {
    int32_t mRequirement;
    float mStartDelay;
    float mPause;
    std::vector<WaveSpec> mWaves;
};

// The room in definitions text: one variant of the given sets, the enemies'
// actor records.
std::string roomSource(const std::vector<SetSpec>& sets)
{
    std::string out;
    int32_t refs = 0;
    const auto reference = [&](const std::string& target) {
        const std::string name = "Ref" + std::to_string(refs++);
        out += "object StringEntry " + name + "\n0 text " + target + "\nend\n";
        return name;
    };
    std::string setRefs;
    for (size_t s = 0; s < sets.size(); ++s) {
        std::string waveRefs;
        for (size_t w = 0; w < sets[s].mWaves.size(); ++w) {
            const WaveSpec& wave = sets[s].mWaves[w];
            const std::string group = "Group_" + std::to_string(s) + "_" + std::to_string(w);
            std::string pointRefs;
            for (const char* point : wave.mPoints)
                pointRefs += " " + reference(point);
            out += "object SpawnGroup " + group + "\n" + std::to_string(S::SpawnGroupLayout::kStepCount) + " i32 "
                   + std::to_string(wave.mSteps) + "\n" + std::to_string(S::SpawnGroupLayout::kArchetype) + " text "
                   + wave.mpEnemy + "\n" + std::to_string(S::SpawnGroupLayout::kSpawnPoints) + " list" + pointRefs
                   + "\nend\n";
            waveRefs += " " + reference(group);
        }
        const std::string name = "Set_" + std::to_string(s);
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, "%u i32 %d\n%u f32 %g\n%u f32 %g\n",
                      unsigned(S::EncounterWaveLayout::kRequirement), sets[s].mRequirement,
                      unsigned(S::EncounterWaveLayout::kStartDelay), double(sets[s].mStartDelay),
                      unsigned(S::EncounterWaveLayout::kStepPause), double(sets[s].mPause));
        out += "object EncounterWave " + name + "\n" + numbers + std::to_string(S::EncounterWaveLayout::kWaves)
               + " list" + waveRefs + "\nend\n";
        setRefs += " " + reference(name);
    }
    out += "object Encounter Variant_0\n" + std::to_string(S::EncounterLayout::kWaveSets) + " list" + setRefs
           + "\nend\n";
    out += std::string("object Room ") + kRoom + "\n" + std::to_string(S::RoomLayout::kName) + " text " + kRoom
           + "\n" + std::to_string(S::RoomLayout::kCompletionLabel) + " text Room_Waves_Exit\n"
           + std::to_string(S::RoomLayout::kVariants) + " list Variant_0\nend\n";
    for (const char* enemy : {"Enemy_Grunt", "Enemy_Brute"})
        out += aiActorRecord(enemy, 0.5f);
    return out;
}

// The three sets of the main run: two start together, the third waits for
// both.
std::vector<SetSpec> mainSets()
{
    return {{0, 0.3f, 0.5f, {{2, "Enemy_Grunt", {"Spawn_A", "Spawn_B"}}}},
            {0, 0.0f, 0.2f, {{1, "Enemy_Brute", {"Spawn_C"}}, {1, "Enemy_Grunt", {"Spawn_A"}}}},
            {2, 0.0f, 0.4f, {{3, "Enemy_Grunt", {"Spawn_A", "Spawn_B", "Spawn_C"}}}}};
}

const char* enemyName(uint32_t id)
{
    return nameOfHash(id, {"Enemy_Grunt", "Enemy_Brute"});
}

// Every actor by world id with its place, dead flag and member stacks; after
// each frame the lines that changed.
struct Roll : ActorRoll {
    explicit Roll(ScenarioTrace& trace) : ActorRoll(trace, &stateOf) {}

private:
    static std::string stateOf(G::CActor* actor)
    {
        char text[200];
        const Kiv::Math::Vector3 at = actor->getPosition();
        G::CBuffSet* set = G::findBuffSet(actor);
        std::snprintf(text, sizeof text, "%s #%llu team %d at (%.1f, %.1f)%s: %s stacks %u",
                      enemyName(actor->mDefinitionId), static_cast<unsigned long long>(G::getWorldId(actor)),
                      int(actor->getTeam()), double(at.x), double(at.z),
                      (G::getWorldFlags(actor) & kDeadFlag) ? " dead" : "", S::WaveLogic::kMemberBuff,
                      set ? set->getStacks(Kiv::Base::hashFnv1a(S::WaveLogic::kMemberBuff)) : 0u);
        return text;
    }
};

// The room's level: records, archetypes, buffs, spawn points; a host also
// has the level-logic definitions and the listener.
class RoomScene {
public:
    RoomScene(const std::vector<SetSpec>& sets, bool host) : mWorld(1, 11)
    {
        heard().clear();
        mLoaded = mWorld.load(roomSource(sets));
        S::GameStatics::chapterPlan().mRoomSequence = {Kiv::Base::hashFnv1a(kRoom)};
        mWorld.world().setLevelInt(S::kRogueVar_CurrentRoom, 0);
        mpSession = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        if (mpSession)
            mpSession->setLevel(mWorld.world().mpLevel);
        G::setServer(host);
        G::setClient(true);
        S::registerArchetypes();
        G::foldBuffDefinitions();
        mbBuffs = loadBuffDescriptors({{S::WaveLogic::kMemberBuff, 0, 255, false, false, false}});
        addSpawnPoints();
        G::seedSpawnShuffles(7);
        Kiv::Base::seedShuffleGenerator(5);
        if (!host)
            return;
        S::registerSharedBlocks();
        S::registerAuthorityBlocks();
        G::LevelLogicDefinitionRegistry::registerAll();
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        start(kListener, {});
    }
    ~RoomScene()
    {
        S::Testing::clearRegistries();
        S::GameStatics::chapterPlan().mRoomSequence.clear();
        heard().clear();
        G::setServer(false);
        G::setClient(false);
    }
    RoomScene(const RoomScene&) = delete;
    RoomScene& operator=(const RoomScene&) = delete;

    bool ready() { return mLoaded.empty() && mbBuffs && mpSession && mWorld.ready(); }

    G::WeakHandle start(uint32_t definition, const std::vector<std::pair<uint32_t, int32_t>>& variables)
    {
        auto* logic =
            G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (!logic)
            return {};
        for (const auto& [key, value] : variables)
            G::ScriptVariables::applyToTable(&logic->mVariables, 1, key, value);
        logic->start(nullptr, definition);
        return G::WeakHandle(logic);
    }

    S::Testing::EncounterWorld mWorld;
    std::string mLoaded;

private:
    void addSpawnPoints()
    {
        G::CLevel* level = mWorld.world().mpLevel;
        G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
        if (!locators)
            return;
        float x = -6.0f;
        for (const char* point : kSpawnPoints) {
            const Kiv::Math::Matrix4 transform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 6.0f, 1}};
            locators->setLocator(Kiv::Base::hashFnv1a(point), transform, 0, true);
            x += 6.0f;
        }
    }

    G::CGameSession* mpSession = nullptr;
    bool mbBuffs = false;
};

int32_t own(G::CLevelLogic* logic, uint32_t key)
{
    const void* stored = logic ? logic->mVariables.find(key, false) : nullptr;
    int32_t value = -99;
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

// The live level logics of a definition, in component order.
std::vector<G::CLevelLogic*> logicsOf(uint32_t definition)
{
    std::vector<G::CLevelLogic*> out;
    G::Component* all[64];
    const uint32_t count = G::enumerateComponents(all, 64, G::CLevelLogic::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        auto* logic = G::componentAs<G::CLevelLogic>(all[i]);
        if (logic && G::getSlotTag(logic) == definition)
            out.push_back(logic);
    }
    return out;
}

class RoomHost {
public:
    RoomHost(ScenarioTrace& trace, const std::vector<SetSpec>& sets, bool recorded)
        : mTrace(trace), mScene(sets, true), mRoll(trace)
    {
        if (recorded) {
            mpPeer = std::make_unique<RecordingConnection>();
            mpPeer->recordFramesOf(trace, "roomwaves");
            mpPeer->setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
                const char* name = enginePacketName(packet.bytes);
                trace.line("  -> peer: %s %s", name ? name : packet.name.c_str(), hexPacked(packet.bytes).c_str());
            });
        }
    }
    ~RoomHost() { G::ActionQueue::flush(); }

    bool ready() { return mScene.ready(); }
    std::string loaded() const { return mScene.mLoaded; }

    void begin(const std::vector<std::pair<uint32_t, int32_t>>& variables = {{kScriptVar_Encounter_VariantIndex, 0}})
    {
        mTrace.line("instantiate EncounterLogic");
        mEncounter = mScene.start(kEncounterLogic, variables);
        auto* logic = G::componentAs<G::CLevelLogic>(mEncounter.resolve());
        mTrace.line("  encounter %s: variant %d, label 0x%08x, finished %d", logic ? "runs" : "is gone",
                    own(logic, kScriptVar_Encounter_VariantIndex),
                    static_cast<uint32_t>(S::LevelVariables::getInt(kRogueVar_EncounterLabel, 0)),
                    S::LevelVariables::getInt(kRogueVar_EncounterWaveLogicsFinished, -99));
        writeHeard();
        writeProblems();
    }
    void raise(uint32_t event, const char* name)
    {
        mTrace.line("raise %s (0x%08x) on every level logic at %.1f s", name, event,
                    static_cast<double>(G::getWorldTime()));
        G::LevelEventArgs arguments;
        G::CLevelLogic::fireOnAll(event, &arguments);
        G::ActionQueue::flush();
        writeWaves(true);
        writeHeard();
    }
    void frames(int count, bool kill)
    {
        for (int i = 0; i < count; ++i) {
            const float delta = 0.1f;
            const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
            G::beginWorldFrame(milliseconds, milliseconds, G::getFrameNumber() + 1, delta, delta);
            G::updateWorld();
            G::lateUpdateWorld();
            G::ActionQueue::flush();
            mTrace.line("frame at %.1f s: finished %d", static_cast<double>(G::getWorldTime()),
                        S::LevelVariables::getInt(kRogueVar_EncounterWaveLogicsFinished, -99));
            writeWaves(false);
            mRoll.list();
            if (kill)
                killFinishedWaves();
            writeHeard();
            writeProblems();
        }
    }
    void killOne(int32_t stacks)
    {
        G::Component* all[128];
        const uint32_t count = G::enumerateComponents(all, 128, G::CActor::sTypeIndex, false);
        for (uint32_t i = 0; i < count; ++i) {
            auto* actor = G::componentAs<G::CActor>(all[i]);
            G::CBuffSet* set = actor ? G::findBuffSet(actor) : nullptr;
            if (!set || (G::getWorldFlags(actor) & kDeadFlag)
                || set->getStacks(Kiv::Base::hashFnv1a(S::WaveLogic::kMemberBuff)) != uint32_t(stacks))
                continue;
            mTrace.line("%s #%llu (member of wave %d) dies", enemyName(actor->mDefinitionId),
                        static_cast<unsigned long long>(G::getWorldId(actor)), stacks);
            G::ActionActorDie(actor, nullptr, 0, Kiv::Math::Vector3{0.0f, 0.0f, 1.0f}, 1.0f).execute(false);
            G::ActionQueue::flush();
            mRoll.list();
            return;
        }
    }
    void end()
    {
        mTrace.line("the encounter logic %s; end position (%.1f, %.1f, %.1f); label 0x%08x",
                    mEncounter.resolve() ? "runs" : "is gone",
                    double(S::LevelVariables::getFloat(S::WaveLogic::kRogueVar_EncounterEndPositionX, 0.0f)),
                    double(S::LevelVariables::getFloat(S::WaveLogic::kRogueVar_EncounterEndPositionY, 0.0f)),
                    double(S::LevelVariables::getFloat(S::WaveLogic::kRogueVar_EncounterEndPositionZ, 0.0f)),
                    static_cast<uint32_t>(S::LevelVariables::getInt(kRogueVar_EncounterLabel, 0)));
        if (mpPeer)
            mTrace.line("the peer received %zu packets", mpPeer->count());
    }
    void writeProblems()
    {
        for (Kiv::Base::LogLevel level : {Kiv::Base::kLogWarning, Kiv::Base::kLogError}) {
            const std::vector<std::string> lines = mScene.mWorld.lines(level);
            for (const std::string& line : lines)
                mTrace.line("  problem %s", line.c_str());
        }
        mScene.mWorld.clearLog();
    }

private:
    // Each wave logic: set index, id, members spawned (used points), killed
    // and total; a line when it changed (always when `all`).
    void writeWaves(bool all)
    {
        std::map<G::CLevelLogic*, std::string> now;
        for (G::CLevelLogic* logic : logicsOf(kWaveLogic)) {
            char line[200];
            std::snprintf(line, sizeof line, "  wave logic set %d id %d: used points 0x%x, killed %d of %d",
                          own(logic, kScriptVar_Encounter_WaveSetIndex), own(logic, S::WaveLogic::kScriptVar_Wave_Id),
                          static_cast<uint32_t>(own(logic, S::WaveLogic::kScriptVar_Wave_UsedSpawnPoints)),
                          own(logic, S::WaveLogic::kScriptVar_Wave_MembersKilled),
                          own(logic, S::WaveLogic::kScriptVar_Wave_MembersTotal));
            now[logic] = line;
            if (all || mWaves[logic] != line)
                mTrace.line("%s", line);
        }
        if (now.size() != mWaves.size() && !all)
            mTrace.line("  %zu wave logics run", now.size());
        mWaves = std::move(now);
    }
    // A wave logic whose members are all out loses one member a frame.
    void killFinishedWaves()
    {
        for (G::CLevelLogic* logic : logicsOf(kWaveLogic)) {
            const int32_t total = own(logic, S::WaveLogic::kScriptVar_Wave_MembersTotal);
            const int32_t killed = own(logic, S::WaveLogic::kScriptVar_Wave_MembersKilled);
            if (killed < total && spawned(own(logic, S::WaveLogic::kScriptVar_Wave_Id)) + killed >= total) {
                killOne(own(logic, S::WaveLogic::kScriptVar_Wave_Id));
                return;
            }
        }
    }
    static int32_t spawned(int32_t stacks)
    {
        G::Component* all[128];
        const uint32_t count = G::enumerateComponents(all, 128, G::CActor::sTypeIndex, false);
        int32_t alive = 0;
        for (uint32_t i = 0; i < count; ++i) {
            auto* actor = G::componentAs<G::CActor>(all[i]);
            G::CBuffSet* set = actor ? G::findBuffSet(actor) : nullptr;
            if (set && !(G::getWorldFlags(actor) & kDeadFlag)
                && set->getStacks(Kiv::Base::hashFnv1a(S::WaveLogic::kMemberBuff)) == uint32_t(stacks))
                ++alive;
        }
        return alive;
    }
    void writeHeard()
    {
        for (const std::string& name : heard())
            mTrace.line("  heard %s", name.c_str());
        heard().clear();
    }

    ScenarioTrace& mTrace;
    RoomScene mScene;
    std::unique_ptr<RecordingConnection> mpPeer;
    Roll mRoll;
    G::WeakHandle mEncounter;
    std::map<G::CLevelLogic*, std::string> mWaves;
};

void runCleared(ScenarioTrace& trace)
{
    trace.line("== three wave sets (requirements 0, 0, 2) cleared");
    RoomHost host(trace, mainSets(), true);
    if (!host.ready()) {
        trace.line("world not ready: %s", host.loaded().c_str());
        host.writeProblems();
        return;
    }
    host.begin();
    host.frames(2, false);
    host.raise(LogicEvent_StartEncounterWaves, "LogicEvent_StartEncounterWaves");
    host.frames(60, true);
    host.end();
}

// The short cases: what happens after the start, with no peer.
void runCases(ScenarioTrace& trace)
{
    const SetSpec one{0, 0.0f, 0.2f, {{1, "Enemy_Grunt", {"Spawn_A"}}}};
    std::vector<const char*> many;
    static std::vector<std::string> names;
    names.clear();
    for (int i = 0; i < 33; ++i)
        names.push_back(i < 3 ? kSpawnPoints[i] : "Spawn_Far_" + std::to_string(i));
    for (const std::string& name : names)
        many.push_back(name.c_str());
    const SetSpec never{9, 0.0f, 0.2f, {{1, "Enemy_Grunt", {"Spawn_B"}}}};
    const SetSpec thirtyThree{0, 0.0f, 0.1f, {{33, "Enemy_Grunt", many}}};
    struct Case {
        const char* mpName;
        std::vector<SetSpec> mSets;
        int32_t mSkip;
        int32_t mVariant;
        int32_t mStep; // 0 frames, 1 second start, 2 heroes down then a death, 3 a death in another wave
    };
    const Case cases[] = {
        {"a second start event only repeats the buff event", {one}, 0, 0, 1},
        {"kRogueVar_SkipEncounter 1 broadcasts LogicEvent_ForceRoomEnd", {one}, 1, 0, 0},
        {"after LogicEvent_OnAllHeroesDown no report counts", {one}, 0, 0, 2},
        {"a foreign wave id is not counted", {one, never}, 0, 0, 3},
        {"33 spawn points share bit 0 between 0 and 32", {thirtyThree}, 0, 0, 0},
        {"variant 5 of 1 is a failed choice", {one}, 0, 5, 0},
        {"a room id with no record", {one}, 0, -7, 0},
    };
    for (const Case& c : cases) {
        trace.line("== case: %s", c.mpName);
        RoomHost host(trace, c.mSets, false);
        if (!host.ready())
            continue;
        host.writeProblems();
        if (c.mVariant == -7)
            S::GameStatics::chapterPlan().mRoomSequence = {Kiv::Base::hashFnv1a("Room_Missing")};
        S::LevelVariables::setInt(kRogueVar_SkipEncounter, c.mSkip);
        host.begin({{kScriptVar_Encounter_VariantIndex, c.mVariant == -7 ? 0 : c.mVariant}});
        host.raise(LogicEvent_StartEncounterWaves, "LogicEvent_StartEncounterWaves");
        if (c.mStep == 1)
            host.raise(LogicEvent_StartEncounterWaves, "LogicEvent_StartEncounterWaves");
        if (c.mStep == 2)
            host.raise(LogicEvent_OnAllHeroesDown, "LogicEvent_OnAllHeroesDown");
        host.frames(c.mSets[0].mWaves[0].mSteps > 1 ? 36 : 3, false);
        if (c.mStep == 2 || c.mStep == 3)
            host.killOne(1);
        host.frames(1, false);
        host.end();
    }
}

} // namespace

void runRoomWaves(ScenarioTrace& trace)
{
    runCleared(trace);
    runCases(trace);
    trace.line("end");
}

void replayRoomWaves(ScenarioTrace& trace, const std::string& frames)
{
    {
        RoomScene scene(mainSets(), false);
        if (!scene.ready()) {
            trace.line("world not ready: %s", scene.mLoaded.c_str());
            return;
        }
        // The scene is built: from here the client only takes the host's word.
        G::setNetworkedSession(true);
        G::registerClientPackets();
        S::registerGamePackets();
        RecordingConnection own;
        Roll roll(trace);
        trace.line("client world");
        own.feed(trace, frames, [&] {
            G::ActionQueue::flush();
            roll.list();
        });
        G::ActionQueue::flush();
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setNetworkedSession(false);
    trace.line("end");
}

} // namespace Kiv::Testing
