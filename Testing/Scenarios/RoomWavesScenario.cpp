// A hand-made room's encounter on a host with one remote peer ("roomwaves"),
// on the fake clock with a seeded shuffle: a Room record in definitions text
// with one variant of three wave sets (requirements 0, 0, 2) over real enemy
// actor records with the game's attribute schema, spawned by the AI actor
// archetype at the room's named spawn points; a hero with a watch buff
// hears the encounter's start. The trace shows the wave logics the start
// event makes with each one's shuffled slot order, each spawn step (its
// slot's wave, member, point and time since the previous step or since the
// requirement held), the members with their member buff and its stacks, the
// finished count, the events the level logics hear, the end position and
// label, and every packet the peer gets in hex; a frame is written only
// when something happened in it. The driver kills a wave logic's members
// once all its steps are out. Then a table of short cases without the peer.
// The cleared run's frames replay in a client world, which shows the same
// members and stacks and sends nothing back.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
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
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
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
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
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
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using namespace Kiv::Solvane::RoomEncounterIds;

// Serves as the record's object name, as its Name field and, hashed, as the entry of the chapter's
// room sequence; the encounter finds its record when these agree.
constexpr const char* kRoom = "Room_Waves";
constexpr const char* kExit = "Room_Waves_Exit";
constexpr const char* kHero = "Hero_Watch";
// The hero's buff that notes the room encounter's start event.
constexpr const char* kWatch = "Test_RoomWavesWatch";
constexpr const char* const kMarkers[] = {kWatch};
constexpr uint32_t kListener = Kiv::Base::hashFnv1a("Test_RoomWavesListener");
constexpr uint32_t kEncounterLogic = Kiv::Base::hashFnv1a("EncounterLogic");
constexpr uint32_t kWaveLogic = Kiv::Base::hashFnv1a("WaveLogic");
// The world flag bit by which the driver tells dead members: they are marked in their line, left
// out of the live count and not killed twice.
constexpr uint64_t kDeadFlag = 0x800;

struct Heard {
    uint32_t mEvent;
    const char* mpName;
};

// A listener node stores the index of its entry here, and `note` uses that index to find the name.
// A new event needs just a new row.
const Heard kHeard[] = {
    {LogicEvent_WaveLogicFinished, "LogicEvent_WaveLogicFinished"},
    {LogicEvent_EncounterCleared, "LogicEvent_EncounterCleared"},
    {LogicEvent_EncounterComplete, "LogicEvent_EncounterComplete"},
    {LogicEvent_ForceRoomEnd, "LogicEvent_ForceRoomEnd"},
};

// Shared by the `note` callback, which has no other way to reach the host, and
// `RoomHost::writeHeard`, which empties it. `RoomScene` clears it on entry and exit so that one
// case's events do not show in the next.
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
    // The logic's own arena is the open scratch arena while the nodes and blocks are made, and it
    // must be closed again at the end. Keep whatever creates nodes between the two calls.
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kHeard)); ++i) {
        // One custom node for each event in `kHeard`, holding a single block that calls `note`
        // with the entry's index.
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
    // The number of spawn steps, each of which brings out one member, so the steps of a set's
    // waves add up to its member total.
    int32_t mSteps;
    const char* mpEnemy;
    std::vector<std::string> mPoints;
};
struct SetSpec {
    // How many wave logics of the encounter must have finished before this set may start; 0 starts
    // it with the encounter's start event.
    int32_t mRequirement;
    float mStartDelay;
    float mPause;
    std::vector<WaveSpec> mWaves;
};

// The room in definitions text: one variant of the given sets, the enemies'
// actor records.
std::string roomSource(const std::vector<SetSpec>& sets)
{
    // Lists in the text name StringEntry objects, not their targets. For the first main set the
    // output runs Ref0 (Spawn_A), Ref1 (Spawn_B), Group_0_0 listing both, Ref2 (Group_0_0), Set_0
    // listing Ref2, then Ref3 (Set_0), which the variant lists.
    std::string out;
    int32_t refs = 0;
    // Writes the entry into `out` at once and returns its name. It must therefore be called before
    // the object that lists the entry is begun, or the entry would land in the middle of that
    // object's text.
    const auto reference = [&](const std::string& target) {
        const std::string name = "Ref" + std::to_string(refs++);
        out += "object StringEntry " + name + "\nText " + target + "\nend\n";
        return name;
    };
    std::string setRefs;
    for (size_t s = 0; s < sets.size(); ++s) {
        std::string waveRefs;
        for (size_t w = 0; w < sets[s].mWaves.size(); ++w) {
            const WaveSpec& wave = sets[s].mWaves[w];
            const std::string group = "Group_" + std::to_string(s) + "_" + std::to_string(w);
            // Collected ahead of the SpawnGroup text for that reason. A wave without points leaves
            // the SpawnPoints field with nothing after it, which is what the "wave without spawn
            // points" case needs.
            std::string pointRefs;
            for (const std::string& point : wave.mPoints)
                pointRefs += " " + reference(point);
            out += "object SpawnGroup " + group + "\nStepCount " + std::to_string(wave.mSteps) + "\nArchetype " +
                   wave.mpEnemy + "\nSpawnPoints" + pointRefs + "\nend\n";
            waveRefs += " " + reference(group);
        }
        const std::string name = "Set_" + std::to_string(s);
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, "Requirement %d\nStartDelay %g\nStepPause %g\n", sets[s].mRequirement,
                      double(sets[s].mStartDelay), double(sets[s].mPause));
        out += "object EncounterWave " + name + "\n" + numbers + "Waves" + waveRefs + "\nend\n";
        setRefs += " " + reference(name);
    }
    out += "object Encounter Variant_0\nWaveSets" + setRefs + "\nend\n";
    out += std::string("object Room ") + kRoom + "\nName " + kRoom + "\nCompletionLabel " + kExit +
           "\nVariants Variant_0\nend\n";
    // The hero gets an actor record of the same kind as the enemies, since `addHero` places it by
    // this name.
    for (const char* actor : {"Enemy_Grunt", "Enemy_Brute", kHero})
        out += aiActorRecord(actor, 0.5f);
    return out;
}

// The three sets of the main run: two start together, the third waits for
// both. Delays and pauses are whole multiples of the 0.1 s frame that the
// frame clock reaches exactly.
std::vector<SetSpec> mainSets()
{
    // Members per set: 2, 1 + 2 = 3, and 3, so eight in all. The second set has two waves, which
    // makes its shuffled slot order visible. The replay builds its scene from the same sets, so
    // host and client share their spawn points.
    return {{0, 0.2f, 0.7f, {{2, "Enemy_Grunt", {"Spawn_A", "Spawn_B"}}}},
            {0, 0.0f, 0.2f, {{1, "Enemy_Brute", {"Spawn_C"}}, {2, "Enemy_Grunt", {"Spawn_A", "Spawn_B"}}}},
            {2, 0.0f, 0.8f, {{3, "Enemy_Grunt", {"Spawn_A", "Spawn_B", "Spawn_C"}}}}};
}

const char* enemyName(uint32_t id)
{
    return nameOfHash(id, {"Enemy_Grunt", "Enemy_Brute", kHero});
}

const char* labelName(uint32_t hash)
{
    return nameOfHash(hash, {kRoom, kExit});
}

// The stack count of the member buff says which wave logic a member belongs to: the driver
// compares it with the logic's wave id. It is 0 for a null actor or one without a buff set.
uint32_t memberStacks(G::CActor* actor)
{
    G::CBuffSet* set = actor ? G::findBuffSet(actor) : nullptr;
    return set ? set->getStacks(Kiv::Base::hashFnv1a(S::WaveLogic::kMemberBuff)) : 0u;
}

// The room's named spawn points: the main three on a row, any other name
// on a row behind them, one metre apart in the order first named.
struct SpawnPoint {
    std::string mName;
    float mX;
    float mZ;
};

std::vector<SpawnPoint> spawnPointsOf(const std::vector<SetSpec>& sets)
{
    // The three main points exist in every scene, whether or not the sets name them.
    std::vector<SpawnPoint> points{{"Spawn_A", -6.0f, 6.0f}, {"Spawn_B", 0.0f, 6.0f}, {"Spawn_C", 6.0f, 6.0f}};
    float x = -16.0f;
    for (const SetSpec& set : sets)
        for (const WaveSpec& wave : set.mWaves)
            for (const std::string& name : wave.mPoints) {
                // A name already placed is skipped, so sets may share points. The 33 extra names
                // of the long case run from x = -16 to x = 16 on the row at z = 12.
                bool known = false;
                for (const SpawnPoint& point : points)
                    known = known || point.mName == name;
                if (!known) {
                    points.push_back({name, x, 12.0f});
                    x += 1.0f;
                }
            }
    return points;
}

// The spawn point an actor stands on, empty when none.
std::string pointAt(const std::vector<SpawnPoint>& points, G::CActor* actor)
{
    const Kiv::Math::Vector3 at = actor->getPosition();
    // The tolerance of 0.25 is under half the one-metre spacing, so two points cannot both match.
    // Height is ignored. An actor that has walked further than that from its point gets an empty
    // name.
    for (const SpawnPoint& point : points)
        if (std::fabs(at.x - point.mX) < 0.25f && std::fabs(at.z - point.mZ) < 0.25f)
            return point.mName;
    return "";
}

// Used by the host's roll and by the client's, so that a member reads the same on both sides and a
// difference in the traces is a difference in the worlds.
std::string memberLine(const std::vector<SpawnPoint>& points, G::CActor* actor)
{
    char text[200];
    const Kiv::Math::Vector3 at = actor->getPosition();
    const std::string point = pointAt(points, actor);
    std::snprintf(text, sizeof text, "%s #%llu team %d at (%.1f, %.1f)%s%s%s: %s stacks %u",
                  enemyName(actor->mDefinitionId), static_cast<unsigned long long>(G::getWorldId(actor)),
                  int(actor->getTeam()), double(at.x), double(at.z), point.empty() ? "" : " ", point.c_str(),
                  (G::getWorldFlags(actor) & kDeadFlag) ? " dead" : "", S::WaveLogic::kMemberBuff,
                  memberStacks(actor));
    return text;
}

// The room's level: records, archetypes, buffs, spawn points; a host also
// has the level-logic definitions and the listener.
class RoomScene {
public:
    RoomScene(const std::vector<SetSpec>& sets, bool host)
        : mWorld(1, 11, Kiv::Testing::hostOrClient(host)), mPoints(spawnPointsOf(sets))
    {
        // Events left over from an earlier scene are dropped before anything in this one can raise
        // new ones.
        heard().clear();
        // An empty text means the records loaded; otherwise it holds the reason, which callers
        // trace when `ready` says no.
        mLoaded = mWorld.load(roomSource(sets));
        // A sequence of one room with the current index at 0 makes `kRoom` the current room. One
        // of the short cases replaces the sequence after the scene is built.
        S::GameStatics::chapterPlan().mRoomSequence = {Kiv::Base::hashFnv1a(kRoom)};
        mWorld.world().setLevelInt(S::kRogueVar_CurrentRoom, 0);
        mpSession = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        if (mpSession)
            mpSession->setLevel(mWorld.world().mpLevel);
        linkMarkerBuffs(kMarkers, kWatch);
        mbBuffs = loadBuffDescriptors(
            {{S::WaveLogic::kMemberBuff, 0, 255, false, false, false}, {kWatch, 0, 1, true, false, false}});
        addSpawnPoints();
        // Both seeds are fixed so that the slot orders and the choice of points repeat from run to
        // run. Changing either one, or drawing from the generators earlier, can alter the recorded
        // trace.
        G::seedSpawnShuffles(7);
        Kiv::Base::seedShuffleGenerator(6);
        if (!host)
            return;
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        start(kListener, {});
    }
    ~RoomScene()
    {
        // Registries, room sequence, noted events and the server and client roles are shared by
        // the whole process and outlive the scene. `runCases` builds a scene for each case, so
        // whatever is not reset here would carry over into the next.
        S::Testing::clearRegistries();
        S::GameStatics::chapterPlan().mRoomSequence.clear();
        heard().clear();
        watchedEncounterEvents().clear();
        G::setServer(false);
        G::setClient(false);
    }
    RoomScene(const RoomScene&) = delete;
    RoomScene& operator=(const RoomScene&) = delete;

    bool ready() { return mLoaded.empty() && mbBuffs && mpSession && mWorld.ready(); }

    // Creates a level logic on the scene's level and starts the definition on it. The handle is
    // weak because a logic can end on its own; callers resolve it each time. It is empty when the
    // component could not be created.
    G::WeakHandle start(uint32_t definition, const std::vector<std::pair<uint32_t, int32_t>>& variables)
    {
        auto* logic =
            G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (!logic)
            return {};
        // The variables go in before the start, so that the definition finds its variant and wave
        // set when it is set up.
        for (const auto& [key, value] : variables)
            G::ScriptVariables::applyToTable(&logic->mVariables, 1, key, value);
        logic->start(nullptr, definition);
        return G::WeakHandle(logic);
    }

    S::Testing::EncounterWorld mWorld;
    std::string mLoaded;
    std::vector<SpawnPoint> mPoints;

private:
    void addSpawnPoints()
    {
        G::CLevel* level = mWorld.world().mpLevel;
        G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
        if (!locators)
            return;
        for (const SpawnPoint& point : mPoints) {
            // Row vectors: the translation sits in the last row, x and z from the point and y at
            // 0. The locator's key is the hash of the name that the definitions text gives to the
            // spawn group.
            const Kiv::Math::Matrix4 transform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, point.mX, 0, point.mZ, 1}};
            locators->setLocator(Kiv::Base::hashFnv1a(point.mName.c_str()), transform, 0, true);
        }
    }

    G::CGameSession* mpSession = nullptr;
    bool mbBuffs = false;
};

// Reads an integer variable from the logic's own table. -99 stands for a null logic or a variable
// that is not there, so a -99 in the trace means "absent" and not a counted value.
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
    // Room for 64 level logics of whatever definition; the filter by definition comes after, so
    // the limit covers the other logics on the level as well.
    G::Component* all[64];
    const uint32_t count = G::enumerateComponents(all, 64, G::CLevelLogic::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        auto* logic = G::componentAs<G::CLevelLogic>(all[i]);
        if (logic && G::getSlotTag(logic) == definition)
            out.push_back(logic);
    }
    return out;
}

// The spawn slots of a built wave logic in chain order: the wave whose
// step each handler fires first ("SpawnTriggerHandler_j" raises
// "SpawnTrigger_w"); -1 where the handler is missing.
std::vector<int32_t> slotOrder(G::CLevelLogic* logic, int32_t slots, int32_t waves)
{
    // The slot count can be the -99 of a logic without variables. Raising it to 0 gives an empty
    // list instead of a huge size.
    std::vector<int32_t> order(static_cast<size_t>(std::max(slots, 0)), -1);
    for (const G::LevelLogicCallback* node = logic->firstCallback(); node; node = node->mpNext) {
        // A spawn handler is recognised by its shape, a level-event node whose first block raises
        // a custom event; other nodes of the chain are passed over.
        const auto* custom = dynamic_cast<const G::LevelLogicCallback_LevelEvent*>(node);
        const auto* raise = dynamic_cast<const G::LB_TriggerCustomEvent*>(node->mBlocks.mpFirst);
        if (!custom || !raise)
            continue;
        for (int32_t j = 0; j < slots; ++j) {
            // The hashes cannot be read back into numbers, so the handler's and trigger's hashes
            // are made again for each slot and wave and compared. If handler 1 raises the trigger
            // of wave 0, order[1] becomes 0; the second main set could read "1 0 1".
            if (custom->mEventHash != S::WaveLogic::spawnHandlerEvent(j))
                continue;
            for (int32_t w = 0; w < waves; ++w)
                if (raise->mParams.mEvent.constant() == S::WaveLogic::spawnTriggerEvent(w))
                    order[static_cast<size_t>(j)] = w;
        }
    }
    return order;
}

// What the driver knows of one wave logic: its set, its slots, the members
// seen and when its steps came.
struct WaveWatch {
    int32_t mSet = 0;
    std::vector<int32_t> mSlots;
    // World ids of members already counted as a step, so a member is reported once although it is
    // seen again in later frames, alive or dead.
    std::set<uint64_t> mMembers;
    // Steps seen so far, which is also the index into `mSlots` of the slot the next member is
    // matched with.
    int32_t mSteps = 0;
    // World time at which the finished count reached the set's requirement, negative until then.
    // The first step's delay is measured from it.
    float mRequirementHeld = -1.0f;
    float mLastStep = -1.0f;
    std::map<std::string, int32_t> mPointsTaken;
};

class RoomHost {
public:
    // The roll writes into a private trace, not the scenario's, so that `writeRoll` can pass its
    // lines through `say` and they fall under the frame's header. Its callback reads the scene's
    // points, so the scene is declared, and built, before the roll.
    RoomHost(ScenarioTrace& trace, const std::vector<SetSpec>& sets, bool recorded)
        : mTrace(trace), mSets(sets), mScene(sets, true),
          mRoll(mRollTrace, [this](G::CActor* actor) { return memberLine(mScene.mPoints, actor); })
    {
        if (recorded) {
            // The connection is set up before the hero is added, so the packets the hero causes
            // are recorded too. The observer goes through `say`, which places a packet under the
            // header of the frame that sent it.
            mpPeer = std::make_unique<RecordingConnection>();
            mpPeer->recordFramesOf(trace, "roomwaves");
            mpPeer->setObserver([this](const RecordingConnection&, const SentPacket& packet) {
                const char* name = enginePacketName(packet.bytes);
                say("  -> peer: %s %s", name ? name : packet.name.c_str(), hexPacked(packet.bytes).c_str());
            });
        }
        addHero();
    }
    // Runs what is still queued while the scene exists; the members are destroyed after this body,
    // the scene among them.
    ~RoomHost() { G::ActionQueue::flush(); }
    RoomHost(const RoomHost&) = delete;
    RoomHost& operator=(const RoomHost&) = delete;

    bool ready() { return mScene.ready(); }
    std::string loaded() const { return mScene.mLoaded; }

    void begin(uint32_t definition, const std::vector<std::pair<uint32_t, int32_t>>& variables)
    {
        if (definition == kEncounterLogic) {
            say("instantiate EncounterLogic");
            mbEncounter = true;
            // The logic may already have ended when `start` returns, so the handle is resolved
            // again and the line says whether it still runs. With a null logic the variant prints
            // as -99.
            mEncounter = mScene.start(kEncounterLogic, variables);
            auto* logic = G::componentAs<G::CLevelLogic>(mEncounter.resolve());
            const auto label = static_cast<uint32_t>(S::LevelVariables::getInt(kRogueVar_EncounterLabel, 0));
            // Taken as the starting value, so that `writeFinished` reports changes from here on
            // and not the first value.
            mFinished = S::LevelVariables::getInt(kRogueVar_EncounterWaveLogicsFinished, -99);
            say("  encounter %s: variant %d, label 0x%08x (%s), finished %d", logic ? "runs" : "is gone",
                own(logic, kScriptVar_Encounter_VariantIndex), label, labelName(label), mFinished);
        } else {
            // For a wave logic alone the caller must pass the variant first and the wave set
            // second; the line reads them by position.
            say("instantiate WaveLogic alone (no encounter logic): variant %d, wave set %d", variables[0].second,
                variables[1].second);
            mScene.start(definition, variables);
            watchNewWaves(0.0f);
        }
        writeHeard();
        writeProblems();
    }
    void raise(uint32_t event, const char* name)
    {
        const float now = G::getWorldTime();
        say("raise %s (0x%08x) on every level logic at %.1f s", name, event, static_cast<double>(now));
        G::LevelEventArgs arguments;
        // The event and the actions it queued are carried through before the look for new wave
        // logics, so those the start event makes are known before the next frame can spawn a
        // member.
        G::CLevelLogic::fireOnAll(event, &arguments);
        G::ActionQueue::flush();
        watchNewWaves(now);
        writeWaves(true);
        writeHeard();
        writeProblems();
    }
    // Frames of 0.1 s; a frame's line and what it brought are written only
    // when something changed. With `kill`, a wave logic whose steps are all
    // out loses one member a frame.
    void frames(int count, bool kill)
    {
        for (int i = 0; i < count; ++i) {
            const float delta = 0.1f;
            // 0.1 s becomes 100 ms; the frame is told its length in both units, and they have to
            // agree.
            const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
            G::beginWorldFrame(milliseconds, milliseconds, G::getFrameNumber() + 1, delta, delta);
            char header[64];
            std::snprintf(header, sizeof header, "frame at %.1f s", static_cast<double>(G::getWorldTime()));
            // The header is only held here. The first `say` of the frame writes it, and the clear
            // at the end drops it when the frame stayed quiet.
            mPendingHeader = header;
            G::runWorldFrame();
            // The order matters: the finished count comes first, because it may set the time that
            // a first step is measured from. New members are recorded next, and killing comes
            // after that, so a member is reported as spawned before it can die.
            writeFinished();
            writeSteps();
            writeWaves(false);
            writeRoll();
            if (kill)
                killFinishedWaves();
            writeHeard();
            writeProblems();
            mPendingHeader.clear();
        }
    }
    void killOne(int32_t stacks)
    {
        G::Component* all[128];
        // The scan covers up to 128 actors and takes the first live one whose stacks match, so the
        // victim follows from component order.
        const uint32_t count = G::enumerateComponents(all, 128, G::CActor::sTypeIndex, false);
        for (uint32_t i = 0; i < count; ++i) {
            auto* actor = G::componentAs<G::CActor>(all[i]);
            if (!actor || (G::getWorldFlags(actor) & kDeadFlag) || memberStacks(actor) != uint32_t(stacks))
                continue;
            say("%s #%llu (member of wave %d) dies", enemyName(actor->mDefinitionId),
                static_cast<unsigned long long>(G::getWorldId(actor)), stacks);
            // The death is executed on the spot and the queue flushed, so the roll, the finished
            // count and the heard events written below already show its results.
            G::ActionActorDie(actor, nullptr, 0, Kiv::Math::Vector3{0.0f, 0.0f, 1.0f}, 1.0f).execute(false);
            G::ActionQueue::flush();
            writeRoll();
            writeFinished();
            writeHeard();
            return;
        }
        say("no live member of wave %d to kill", stacks);
    }
    void end()
    {
        writeWaves(true);
        const auto label = static_cast<uint32_t>(S::LevelVariables::getInt(kRogueVar_EncounterLabel, 0));
        // The trace keeps "was never made", for a wave logic started alone, apart from "is gone",
        // for an encounter that has ended. A finished count of -99 means the level has no such
        // variable.
        say("the encounter logic %s, %zu wave logics run, finished %d; end position (%.1f, %.1f, %.1f); label "
            "0x%08x (%s)",
            mbEncounter ? (mEncounter.resolve() ? "runs" : "is gone") : "was never made", logicsOf(kWaveLogic).size(),
            S::LevelVariables::getInt(kRogueVar_EncounterWaveLogicsFinished, -99),
            double(S::LevelVariables::getFloat(S::WaveLogic::kRogueVar_EncounterEndPositionX, 0.0f)),
            double(S::LevelVariables::getFloat(S::WaveLogic::kRogueVar_EncounterEndPositionY, 0.0f)),
            double(S::LevelVariables::getFloat(S::WaveLogic::kRogueVar_EncounterEndPositionZ, 0.0f)), label,
            labelName(label));
        if (mpPeer)
            say("the peer received %zu packets", mpPeer->count());
    }
    // Which points the wave logic of the id took, each with its count, and
    // the points of its set never taken.
    void writePointsTaken(int32_t id)
    {
        const WaveWatch& watch = mWatch[id];
        std::string taken;
        // A point taken once is listed by name, one taken twice as "name x2". The points never
        // taken come from the set's specification, in the order it names them.
        for (const auto& [name, times] : watch.mPointsTaken)
            taken += " " + name + (times > 1 ? " x" + std::to_string(times) : "");
        std::string never;
        if (watch.mSet >= 0 && size_t(watch.mSet) < mSets.size())
            for (const WaveSpec& wave : mSets[size_t(watch.mSet)].mWaves)
                for (const std::string& point : wave.mPoints)
                    if (!watch.mPointsTaken.count(point))
                        never += " " + point;
        say("  points taken by wave %d:%s; never taken:%s", id, taken.c_str(), never.empty() ? " none" : never.c_str());
    }
    void writeProblems()
    {
        // Warnings come before errors, whatever order they were logged in. The log is cleared
        // afterwards, so a message is written once, by the first call after it.
        for (Kiv::Base::LogLevel level : {Kiv::Base::kLogWarning, Kiv::Base::kLogError}) {
            const std::vector<std::string> lines = mScene.mWorld.lines(level);
            for (const std::string& line : lines)
                say("  problem %s", line.c_str());
        }
        mScene.mWorld.clearLog();
    }

private:
    // A hero in the room with the watch buff: the actor the encounter's
    // start event reaches.
    void addHero()
    {
        // The constructor calls this in every run, so a scene that failed to load has to be caught
        // here, before anything is placed in it.
        if (!mScene.ready())
            return;
        G::CActor* hero = addSceneActor(kHero, 1, Kiv::Math::Vector3{0.0f, 0.0f, 0.0f});
        if (!hero)
            return;
        G::changeWorldFlags(hero, 0x1 | 0x20 | 0x20000, true);
        // Applied by the hero to itself and without a time limit, so the buff is there whenever
        // the start event comes.
        G::ActionApplyBuff(hero, hero, Kiv::Base::hashFnv1a(kWatch), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        G::ActionQueue::flush();
        say("a hero stands in the room with %s", kWatch);
        writeRoll();
    }
    // Writes one line, putting the held frame header before it if there is one. The text is cut at
    // 1023 characters. In the format attribute the hidden object is argument 1, so the format is
    // number 2.
    void say(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (!mPendingHeader.empty()) {
            mTrace.line("%s", mPendingHeader.c_str());
            mPendingHeader.clear();
        }
        char text[1024];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        mTrace.line("%s", text);
    }
    void writeRoll()
    {
        mRoll.list();
        const std::vector<std::string>& lines = mRollTrace.lines();
        // The roll's trace keeps growing. `mRollLines` counts the lines already passed on, so just
        // the ones `list` has added are written.
        for (; mRollLines < lines.size(); ++mRollLines)
            say("%s", lines[mRollLines].c_str());
    }
    void writeFinished()
    {
        const int32_t finished = S::LevelVariables::getInt(kRogueVar_EncounterWaveLogicsFinished, -99);
        if (finished != mFinished)
            say("  finished wave logics: %d", finished);
        mFinished = finished;
        // Stamps the moment a set's requirement is first met; the third main set is stamped when
        // the count goes from 1 to 2. A count of -99 meets no requirement, and a negative set
        // index becomes a huge number that fails the range test.
        for (auto& [id, watch] : mWatch)
            if (watch.mRequirementHeld < 0.0f && size_t(watch.mSet) < mSets.size()
                && finished >= mSets[size_t(watch.mSet)].mRequirement)
                watch.mRequirementHeld = G::getWorldTime();
    }
    // Each wave logic not seen before: its set, its wave id and the shuffled
    // order of its spawn slots.
    void watchNewWaves(float now)
    {
        for (G::CLevelLogic* logic : logicsOf(kWaveLogic)) {
            const int32_t id = own(logic, S::WaveLogic::kScriptVar_Wave_Id);
            // Wave logics are known by their wave id, not their address. One without variables
            // reads as -99 and gets the line for a logic that built nothing.
            if (mWatch.count(id))
                continue;
            WaveWatch& watch = mWatch[id];
            watch.mSet = own(logic, kScriptVar_Encounter_WaveSetIndex);
            // Both the id variable and a set index inside the specification are needed; otherwise
            // the wave count is 0 and no slot can be matched.
            const bool known = logic->mVariables.find(S::WaveLogic::kScriptVar_Wave_Id, false) && watch.mSet >= 0
                               && size_t(watch.mSet) < mSets.size();
            const int32_t waves = known ? static_cast<int32_t>(mSets[size_t(watch.mSet)].mWaves.size()) : 0;
            watch.mSlots = slotOrder(logic, own(logic, S::WaveLogic::kScriptVar_Wave_MembersTotal), waves);
            std::string order;
            for (int32_t wave : watch.mSlots)
                order += " " + std::to_string(wave);
            if (known) {
                const SetSpec& set = mSets[size_t(watch.mSet)];
                say("  wave logic set %d id %d: requirement %d, start delay %.1f s, step pause %.1f s; slot order "
                    "(waves):%s",
                    watch.mSet, id, set.mRequirement, double(set.mStartDelay), double(set.mPause), order.c_str());
                // A requirement that holds already is stamped with the time of the event. The
                // default here is 0, not -99, so a wave logic running without an encounter counts
                // as zero finished.
                if (S::LevelVariables::getInt(kRogueVar_EncounterWaveLogicsFinished, 0) >= set.mRequirement)
                    watch.mRequirementHeld = now;
            } else {
                say("  wave logic set %d: built no wave set, no spawn slots", watch.mSet);
            }
        }
    }
    // The members that appeared since the last frame, one spawn step each,
    // with the wave of its slot, its point and its time.
    void writeSteps()
    {
        G::Component* all[128];
        const uint32_t count = G::enumerateComponents(all, 128, G::CActor::sTypeIndex, false);
        const float now = G::getWorldTime();
        for (uint32_t i = 0; i < count; ++i) {
            auto* actor = G::componentAs<G::CActor>(all[i]);
            // The stack count is looked up as a wave id. The hero and other actors that match no
            // watched logic drop out, and so does a member whose world id was inserted before.
            const auto found = actor ? mWatch.find(static_cast<int32_t>(memberStacks(actor))) : mWatch.end();
            if (found == mWatch.end() || !found->second.mMembers.insert(G::getWorldId(actor)).second)
                continue;
            WaveWatch& watch = found->second;
            const int32_t step = watch.mSteps++;
            // Members are matched with slots in the order they appear: the first member with the
            // first slot, and so on. A member beyond the last slot is shown with wave -1.
            const int32_t wave = size_t(step) < watch.mSlots.size() ? watch.mSlots[size_t(step)] : -1;
            const std::string point = pointAt(mScene.mPoints, actor);
            ++watch.mPointsTaken[point];
            char when[96];
            if (step == 0)
                std::snprintf(when, sizeof when, "%.1f s after the requirement held (first tick + start delay)",
                              double(now - watch.mRequirementHeld));
            else
                std::snprintf(when, sizeof when, "%.1f s after the previous step", double(now - watch.mLastStep));
            say("  step %d of %zu of wave %d (set %d): slot wave %d, %s #%llu at %s, %s", step + 1,
                watch.mSlots.size(), found->first, watch.mSet, wave, enemyName(actor->mDefinitionId),
                static_cast<unsigned long long>(G::getWorldId(actor)), point.c_str(), when);
            // Set after the line is written, so the next step's pause is measured from this one.
            // Two members of one logic in the same frame show 0.0 s.
            watch.mLastStep = now;
        }
    }
    // Each wave logic: set index, id, used points, killed and total; a line
    // when it changed (always when `all`).
    void writeWaves(bool all)
    {
        std::map<G::CLevelLogic*, std::string> now;
        for (G::CLevelLogic* logic : logicsOf(kWaveLogic)) {
            char line[200];
            // Without a wave id the logic built no wave set, and the other variables would read as
            // -99, so a shorter line is used.
            if (!logic->mVariables.find(S::WaveLogic::kScriptVar_Wave_Id, false))
                std::snprintf(line, sizeof line, "  wave logic set %d: no start node, no variables",
                              own(logic, kScriptVar_Encounter_WaveSetIndex));
            else
                std::snprintf(line, sizeof line, "  wave logic set %d id %d: used points 0x%x, killed %d of %d",
                          own(logic, kScriptVar_Encounter_WaveSetIndex), own(logic, S::WaveLogic::kScriptVar_Wave_Id),
                          static_cast<uint32_t>(own(logic, S::WaveLogic::kScriptVar_Wave_UsedSpawnPoints)),
                          own(logic, S::WaveLogic::kScriptVar_Wave_MembersKilled),
                          own(logic, S::WaveLogic::kScriptVar_Wave_MembersTotal));
            now[logic] = line;
            // The lookup adds an empty entry for a logic not seen before, which differs from its
            // line and so gets it written.
            if (all || mWaves[logic] != line)
                say("%s", line);
        }
        // New logics were added to `mWaves` by the lookup above, so the sizes differ here just
        // when a logic of an earlier frame has gone.
        if (now.size() != mWaves.size() && !all)
            say("  %zu wave logics run", now.size());
        mWaves = std::move(now);
    }
    void killFinishedWaves()
    {
        for (G::CLevelLogic* logic : logicsOf(kWaveLogic)) {
            const int32_t id = own(logic, S::WaveLogic::kScriptVar_Wave_Id);
            const int32_t total = own(logic, S::WaveLogic::kScriptVar_Wave_MembersTotal);
            const int32_t killed = own(logic, S::WaveLogic::kScriptVar_Wave_MembersKilled);
            // The wave's steps are out once living and killed members together reach the total.
            // With a total of 3, two alive and none killed must wait, while two alive and one
            // killed may go on. A logic without variables has -99 for both counts and is skipped.
            if (killed < total && alive(id) + killed >= total) {
                killOne(id);
                // One death a frame over all wave logics: when two are complete, the one first in
                // component order is emptied first.
                return;
            }
        }
    }
    static int32_t alive(int32_t stacks)
    {
        G::Component* all[128];
        const uint32_t count = G::enumerateComponents(all, 128, G::CActor::sTypeIndex, false);
        int32_t living = 0;
        for (uint32_t i = 0; i < count; ++i) {
            auto* actor = G::componentAs<G::CActor>(all[i]);
            if (actor && !(G::getWorldFlags(actor) & kDeadFlag) && memberStacks(actor) == uint32_t(stacks))
                ++living;
        }
        return living;
    }
    void writeHeard()
    {
        // What the hero's watch buff noted comes before what the level logics heard. The two lists
        // are kept apart, so their order to one another in time is not shown. Both are emptied
        // once written.
        for (const std::string& line : watchedEncounterEvents())
            say("  actor %s", line.c_str());
        watchedEncounterEvents().clear();
        for (const std::string& name : heard())
            say("  heard %s", name.c_str());
        heard().clear();
    }

    ScenarioTrace& mTrace;
    std::vector<SetSpec> mSets;
    // Declared before the peer, the roll and the handles, so it is built first and destroyed after
    // them.
    RoomScene mScene;
    std::unique_ptr<RecordingConnection> mpPeer;
    ScenarioTrace mRollTrace;
    size_t mRollLines = 0;
    ActorRoll mRoll;
    G::WeakHandle mEncounter;
    bool mbEncounter = false;
    std::map<G::CLevelLogic*, std::string> mWaves;
    std::map<int32_t, WaveWatch> mWatch;
    std::string mPendingHeader;
    int32_t mFinished = -99; // -99: the level has no such variable
};

void runCleared(ScenarioTrace& trace)
{
    trace.line("== three wave sets (requirements 0, 0, 2) cleared");
    // The one run with a recorded peer; its frames are what `replayRoomWaves` is given.
    RoomHost host(trace, mainSets(), true);
    if (!host.ready()) {
        trace.line("world not ready: %s", host.loaded().c_str());
        host.writeProblems();
        return;
    }
    host.begin(kEncounterLogic, {{kScriptVar_Encounter_VariantIndex, 0}});
    // Two frames without the start event show that the encounter alone makes no wave logic.
    host.frames(2, false);
    host.raise(LogicEvent_StartEncounterWaves, "LogicEvent_StartEncounterWaves");
    // Six seconds of clock. The first two sets need about 0.9 s (0.2 delay and 0.7 pause), the
    // third 1.6 s for its two pauses, and the eight deaths, one a frame, 0.8 s, which leaves ample
    // room.
    host.frames(60, true);
    host.end();
}

// The short cases, without the peer: the room flow raises the start a frame
// after the encounter begins.
void runCases(ScenarioTrace& trace)
{
    const SetSpec one{0, 0.0f, 0.2f, {{1, "Enemy_Grunt", {"Spawn_A"}}}};
    std::vector<std::string> many;
    for (int i = 0; i < 33; ++i) {
        // Gives Spawn_00 to Spawn_32, padded to two digits so that sorted order is also number
        // order in the list of points taken.
        many.push_back((i < 10 ? "Spawn_0" : "Spawn_") + std::to_string(i));
    }
    // Two wave logics cannot bring the finished count to 9, so this set does not spawn and its
    // logic stays to hear the death of a member that is not its own.
    const SetSpec never{9, 0.0f, 0.2f, {{1, "Enemy_Grunt", {"Spawn_B"}}}};
    // 33 points are one more than a 32-bit mask has bits: index 32 falls on bit 32 mod 32 = 0, the
    // bit of index 0.
    const SetSpec thirtyThree{0, 0.0f, 0.1f, {{33, "Enemy_Grunt", many}}};
    const SetSpec pointless{0, 0.0f, 0.2f, {{1, "Enemy_Grunt", {}}}};
    enum Step { kNothing, kSecondStart, kHeroesDown, kForeignDeath };
    struct Case {
        const char* mpName;
        std::vector<SetSpec> mSets;
        int32_t mSkip;
        // Passed on as it is, apart from -7, which marks the case whose room id has no record.
        int32_t mVariant;
        int32_t mWaveSet; // a WaveLogic started alone with this set; -1: the encounter
        Step mStep;
        // The Error line the bad input is refused with, or null.
        const char* mpError = nullptr;
    };
    const Case cases[] = {
        {"a second start event only repeats the buff event", {one}, 0, 0, -1, kSecondStart},
        {"kRogueVar_SkipEncounter 1 broadcasts LogicEvent_ForceRoomEnd", {one}, 1, 0, -1, kNothing},
        {"after LogicEvent_OnAllHeroesDown no report counts", {one}, 0, 0, -1, kHeroesDown},
        {"a foreign wave id is not counted", {one, never}, 0, 0, -1, kForeignDeath},
        {"33 spawn points share bit 0 between 0 and 32", {thirtyThree}, 0, 0, -1, kNothing},
        {"variant 5 of 1 is a failed choice", {one}, 0, 5, -1, kNothing},
        {"variant -2 is a failed choice", {one}, 0, -2, -1, kNothing},
        {"a room id with no record", {one}, 0, -7, -1, kNothing, "no room record with id"},
        {"wave set 3 of 1 builds only the end nodes", {one}, 0, 0, 3, kNothing, "no wave set 3 in variant 0"},
        {"variant 4 of 1 in a wave logic builds only the end nodes", {one}, 0, 4, 0, kNothing,
         "no wave set 0 in variant 4"},
        {"a wave without spawn points spawns nothing", {pointless}, 0, 0, -1, kNothing},
    };
    for (const Case& c : cases) {
        trace.line("== case: %s", c.mpName);
        // Announced before the host is built, so the refusal is already expected whenever it is
        // logged.
        if (c.mpError)
            trace.expectError(c.mpError, 1);
        RoomHost host(trace, c.mSets, false);
        if (!host.ready()) {
            trace.line("world not ready: %s", host.loaded().c_str());
            continue;
        }
        // Messages from building the scene are written first, apart from those the case itself
        // causes.
        host.writeProblems();
        if (c.mVariant == -7)
            S::GameStatics::chapterPlan().mRoomSequence = {Kiv::Base::hashFnv1a("Room_Missing")};
        // Set before the logic starts, so the encounter finds the value from its first moment on.
        S::LevelVariables::setInt(kRogueVar_SkipEncounter, c.mSkip);
        if (c.mWaveSet >= 0)
            host.begin(kWaveLogic, {{kScriptVar_Encounter_VariantIndex, c.mVariant},
                                    {kScriptVar_Encounter_WaveSetIndex, c.mWaveSet}});
        else
            host.begin(kEncounterLogic, {{kScriptVar_Encounter_VariantIndex, c.mVariant == -7 ? 0 : c.mVariant}});
        host.frames(1, false);
        // A wave logic started alone has no encounter waiting for the start event, so it is not
        // raised for it.
        if (c.mWaveSet < 0)
            host.raise(LogicEvent_StartEncounterWaves, "LogicEvent_StartEncounterWaves");
        if (c.mStep == kSecondStart)
            host.raise(LogicEvent_StartEncounterWaves, "LogicEvent_StartEncounterWaves");
        host.frames(2, false);
        if (c.mStep == kHeroesDown) {
            host.raise(LogicEvent_OnAllHeroesDown, "LogicEvent_OnAllHeroesDown");
            // The report is raised by hand, after the heroes are down, and the finished count in
            // the trace shows whether it was still taken.
            host.raise(LogicEvent_WaveLogicFinished, "LogicEvent_WaveLogicFinished (a late report)");
        }
        if (c.mStep == kForeignDeath)
            host.killOne(1);
        // Enough frames for the first wave's steps and two to spare. For the 33-step case that is
        // 35 frames, or 3.5 s, against 32 pauses of 0.1 s.
        host.frames(c.mSets[0].mWaves[0].mSteps + 2, false);
        // Tells a wave logic without an encounter that the room is over, so that its end nodes can
        // be seen at work.
        if (c.mWaveSet >= 0)
            host.raise(LogicEvent_ForceRoomEnd, "LogicEvent_ForceRoomEnd");
        host.frames(1, false);
        // Which points were taken is of interest only with several steps; of these cases that is
        // the one with 33.
        if (c.mSets[0].mWaves[0].mSteps > 1)
            host.writePointsTaken(1);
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
        // The inner scope destroys the connection, the roll and the scene before the packet
        // handlers go and the session is set back. The early return comes before either was
        // changed, so it has nothing to undo.
        RoomScene scene(mainSets(), false);
        if (!scene.ready()) {
            trace.line("world not ready: %s", scene.mLoaded.c_str());
            return;
        }
        // The scene is built: from here the client only takes the host's word.
        G::setNetworkedSession(true);
        becomeReplayClient();
        // Must come before the feed, so that the game's own packets find their handlers when the
        // recorded frames arrive.
        S::registerGamePackets();
        RecordingConnection own;
        // Writes straight into the scenario's trace, unlike the host's roll, since there are no
        // frame headers to hold back here.
        ActorRoll roll(trace, [&scene](G::CActor* actor) { return memberLine(scene.mPoints, actor); });
        watchedEncounterEvents().clear();
        trace.line("client world");
        // After a recorded frame the actions its packets queued are run first, so the roll lists
        // the members and stacks as they then stand.
        own.feed(trace, frames, [&] {
            G::ActionQueue::flush();
            roll.list();
        });
        G::ActionQueue::flush();
        // Counts what reached the client's own connection; zero means the client sent nothing
        // back.
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setNetworkedSession(false);
    trace.line("end");
}

} // namespace Kiv::Testing
