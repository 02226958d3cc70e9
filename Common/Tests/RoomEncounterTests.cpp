// The hand-made room encounter on a headless level with the game's real
// blocks: the room records read through their views, the variant choice,
// the wave logics it starts, the shuffled spawn steps of a wave logic, the
// requirement between wave sets, the deaths a wave logic counts and the
// room's completion.
#include "Common/DesignData/ArenaRecords.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/RewardLogic.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"
#include "Common/Behaviors/LevelLogic/WaveLogic.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/EncounterWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/Math/ShuffleGenerator.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using namespace RoomEncounterIds;
using Testing::EncounterWorld;

// The hash matches the object name that roomSource writes, so the chapter plan entry RoomRun makes
// from it leads to that record. Tests that need a room without a record replace the plan entry
// with the hash of another name.
constexpr uint32_t kRoomName = Kiv::Base::hashFnv1a("Room_Test");

// A wave: its step count, archetype and spawn-point names.
struct WaveSpec {
    // Counts spawn steps, and each step takes one slot in the wave set's shuffled order. A set of
    // waves with 2 and 1 steps therefore has three slots and a member total of 3.
    int32_t steps;
    // May be empty, which is how the data-fault test makes a wave that has nowhere to spawn.
    std::vector<std::string> points;
};
// The times are in seconds, and the tests run them in frames of 0.1 s.
struct WaveSetSpec {
    // How many wave-logic-finished reports must have been counted before this set begins to spawn.
    // 0 lets it begin on the first tick, and a value above the number of reports a test raises
    // keeps it idle.
    int32_t requirement;
    // Runs from the tick on which the requirement is found met, not from the creation of the wave
    // logic.
    float startDelay;
    float pause;
    std::vector<WaveSpec> waves;
};

// The room records in definitions-source text: one variant per entry.
std::string roomSource(const std::vector<std::vector<WaveSetSpec>>& variants, const std::vector<std::string>& logics = {})
{
    std::ostringstream out;
    std::string variantNames;
    int32_t refs = 0;
    // Writes a StringEntry into the output at once and returns its name. It must therefore be
    // called before the text of the object that lists the name is begun, or the entry would land
    // in the middle of that object. The running number keeps the names unique even when two waves
    // share a point name.
    const auto reference = [&](const std::string& target) {
        const std::string name = "Ref" + std::to_string(refs++);
        out << "object StringEntry " << name << "\nText " << target << "\nend\n";
        return name;
    };
    // Children are written before their parents. For one set with waves {A, B} and {C} the order
    // is Ref0 (A), Ref1 (B), Group_0_0_0, Ref2 (that group), Ref3 (C), Group_0_0_1, Ref4 (that
    // group), then Set_0_0 with the waves Ref2 and Ref4, and Ref5 naming the set for Variant_0.
    for (size_t v = 0; v < variants.size(); ++v) {
        std::string setRefs;
        for (size_t s = 0; s < variants[v].size(); ++s) {
            const WaveSetSpec& set = variants[v][s];
            std::string waveRefs;
            for (size_t w = 0; w < set.waves.size(); ++w) {
                const std::string group = "Group_" + std::to_string(v) + "_" + std::to_string(s) + "_" + std::to_string(w);
                std::string pointRefs;
                for (const std::string& point : set.waves[w].points)
                    pointRefs += " " + reference(point);
                out << "object SpawnGroup " << group << "\n"
                    << "StepCount " << set.waves[w].steps << "\n"
                    << "Archetype Enemy_Test\n"
                    << "ScatterRadius 1.5\n"
                    << "SpawnPoints" << pointRefs << "\nend\n";
                waveRefs += " " + reference(group);
            }
            const std::string setName = "Set_" + std::to_string(v) + "_" + std::to_string(s);
            out << "object EncounterWave " << setName << "\n"
                << "Requirement " << set.requirement << "\n"
                << "StartDelay " << set.startDelay << "\n"
                << "StepPause " << set.pause << "\n"
                << "Waves" << waveRefs << "\nend\n";
            setRefs += " " + reference(setName);
        }
        const std::string variant = "Variant_" + std::to_string(v);
        out << "object Encounter " << variant << "\n" << "WaveSets" << setRefs << "\nend\n";
        // Variants go into the room's list by their own names, while wave sets, waves and spawn
        // points go through a StringEntry. The views expect just this difference, and the
        // wrong-type test breaks it on purpose.
        variantNames += " " + variant;
    }
    std::string logicRefs;
    for (const std::string& logic : logics)
        logicRefs += " " + reference(logic);
    // With no variants the list is written empty, but the room record still exists. The reward
    // tests use this for a level that needs no encounter.
    out << "object Room Room_Test\n"
        << "Name Room_Test\n"
        << "CompletionLabel Room_Test_Exit\n"
        << "Variants" << variantNames << "\n"
        << "LevelLogics" << logicRefs << "\nend\n";
    return out.str();
}

// One list for the whole process, because the callback that fills it is a plain function without
// access to a test's objects. RoomRun empties it at both ends of its life so that no test sees the
// events of another.
std::vector<uint32_t>& heard()
{
    static std::vector<uint32_t> events;
    return events;
}

// The event number is the value bound to the callback in buildListener, so one function can serve
// the nodes of several events.
uint32_t note(G::LevelLogicRunContext&, int32_t event)
{
    heard().push_back(static_cast<uint32_t>(event));
    return 1;
}

constexpr uint32_t kListener = Kiv::Base::hashFnv1a("Test_RoomListener");

// Gives the listener one node per event of interest. Events outside this list, such as
// LogicEvent_EndEncounter or LogicEvent_ForceRoomEndAlt, leave no trace in heard(), so an
// expectation that omits them says nothing about whether they were raised.
void buildListener(G::CLevelLogic* logic)
{
    // The scratch arena is opened on the logic's own arena before the first node is made and
    // closed after the last one, so every node and block of the listener is created in between.
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    for (uint32_t event : {LogicEvent_WaveLogicFinished, LogicEvent_EncounterCleared, LogicEvent_EncounterComplete,
                           LogicEvent_ForceRoomEnd, RewardLogic::LogicEvent_OnRoomRewardsComplete}) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
        G::CallbackParams params;
        params.setCallback(&note, static_cast<int32_t>(event));
        if (node)
            node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
    }
    G::ScratchArena::close(&scope);
}

// Sets up one headless level per test or per case. The world, the shuffle seed, the records, the
// chapter plan and the current room index are in place before a test starts its logic, because the
// encounter and wave logics read them as soon as they start.
class RoomRun {
public:
    // A failed load does not stop the construction. Its text stays in mLoaded, and a test has to
    // assert that it is empty before it trusts any later result.
    explicit RoomRun(const std::string& source, uint32_t seed = 7,
                     const std::function<bool(Kiv::Testing::DefinitionBlobEdit&)>& edit = {})
        : mWorld(1, seed)
    {
        heard().clear();
        // Uses the same seed as the world, which lets a test repeat the shuffle with an engine of
        // its own.
        Kiv::Base::seedShuffleGenerator(seed);
        mLoaded = mWorld.load(source, edit);
        // A sequence of one room together with the current-room index 0 below makes this the room
        // that RoomData::currentRoom() looks up.
        GameStatics::chapterPlan().mRoomSequence = {kRoomName};
        mWorld.world().setLevelInt(kRogueVar_CurrentRoom, 0);
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        // The listener is started before the logics under test and so is the oldest level logic.
        // Broadcasts reach newer logics first, so the expected event orders in the tests depend on
        // this position.
        instantiate(kListener);
    }
    // The chapter plan is global and would otherwise carry this room into the next test.
    ~RoomRun()
    {
        GameStatics::chapterPlan().mRoomSequence.clear();
        heard().clear();
    }

    // Creates a level logic on the level and starts it. The weak handle lets a test see later
    // whether the logic has ended without touching a dead pointer; it is empty when no component
    // could be made.
    G::WeakHandle instantiate(uint32_t definition, std::vector<std::pair<uint32_t, int32_t>> variables = {})
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (!logic)
            return {};
        // The variables have to be in the table before start(). A wave logic works out its wave id
        // and member total during the start, from the variant and wave-set indices handed in here.
        for (const auto& [key, value] : variables)
            G::ScriptVariables::applyToTable(&logic->mVariables, 1, key, value);
        logic->start(nullptr, definition);
        return G::WeakHandle(logic);
    }
    // Runs whole frames with the begin, update and late update in that order. At the default of
    // 0.1 s a frame count reads as tenths of a second: frames(5) is half a second, passed on as
    // 100 ms per frame.
    void frames(int count, float delta = 0.1f)
    {
        for (int i = 0; i < count; ++i) {
            const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
            G::beginWorldFrame(milliseconds, milliseconds, G::getFrameNumber() + 1, delta, delta);
            G::updateWorld();
            G::lateUpdateWorld();
        }
    }
    // The logics answer within this call, without a frame in between, so tests can check variables
    // and heard() right after it. Where a test expects a logic to be gone, it runs a frame first.
    void raiseOnAll(uint32_t event)
    {
        G::LevelEventArgs arguments;
        G::CLevelLogic::fireOnAll(event, &arguments);
    }
    // The live level logics of a definition, in component order.
    std::vector<G::CLevelLogic*> logicsOf(uint32_t definition)
    {
        // The query matches every level logic, the listener included, and the slot tag then picks
        // those of the wanted definition. The pointers returned are raw, so they may be used only
        // as long as the logics are known to live.
        std::vector<G::CLevelLogic*> out;
        G::ComponentQuery query;
        query.mFlags = G::kQueryType;
        query.mTypeIndex = G::CLevelLogic::sTypeIndex;
        for (G::ComponentIterator iterator(query); iterator.hasNext(); iterator.advance()) {
            auto* logic = G::componentAs<G::CLevelLogic>(iterator.current());
            if (logic && G::getSlotTag(logic) == definition)
                out.push_back(logic);
        }
        return out;
    }

    EncounterWorld mWorld;
    // Empty after a successful load.
    std::string mLoaded;
};

// Reads a variable from the logic's own table, not from the level's variables. The fallback -99
// lies outside the values the tests expect, so a missing logic or an unset variable shows up as a
// mismatch instead of passing for 0.
int32_t ownInt(G::CLevelLogic* logic, uint32_t key, int32_t fallback = -99)
{
    const void* stored = logic ? logic->mVariables.find(key, false) : nullptr;
    int32_t value = fallback;
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

constexpr uint32_t kEncounterLogic = Kiv::Base::hashFnv1a("EncounterLogic");
constexpr uint32_t kWaveLogic = Kiv::Base::hashFnv1a("WaveLogic");

TEST(RoomData, ViewsReadTheRoomRecords)
{
    // Two variants: the first has a set with two waves and a second set without waves, and the
    // second variant has no sets at all. This gives the views both filled and empty lists to read.
    RoomRun run(roomSource({{{0, 0.5f, 1.0f, {{2, {"A", "B"}}, {1, {"C"}}}}, {2, 0.0f, 0.25f, {}}}, {}}));
    ASSERT_EQ(run.mLoaded, "");
    const DesignRecord room = RoomData::currentRoom();
    ASSERT_TRUE(room.isValid());
    EXPECT_STREQ(room.readText(RoomLayout::kName), "Room_Test");
    EXPECT_STREQ(room.readText(RoomLayout::kCompletionLabel), "Room_Test_Exit");
    EXPECT_EQ(RoomData::variantCount(room), 2u);
    const DesignRecord first = RoomData::variant(room, 0);
    EXPECT_EQ(RoomData::waveSetCount(first), 2u);
    EXPECT_EQ(RoomData::waveSetCount(RoomData::variant(room, 1)), 0u);
    // An index past the end or below zero must give an invalid record, not a neighbouring one.
    EXPECT_FALSE(RoomData::variant(room, 2).isValid());
    EXPECT_FALSE(RoomData::variant(room, -1).isValid());
    const DesignRecord set = RoomData::waveSet(first, 0);
    EXPECT_EQ(set.readI32(EncounterWaveLayout::kRequirement), 0);
    EXPECT_FLOAT_EQ(set.readF32(EncounterWaveLayout::kStartDelay), 0.5f);
    EXPECT_FLOAT_EQ(set.readF32(EncounterWaveLayout::kStepPause), 1.0f);
    EXPECT_EQ(RoomData::waveSet(first, 1).readI32(EncounterWaveLayout::kRequirement), 2);
    EXPECT_FALSE(RoomData::waveSet(first, 2).isValid());
    const DesignRecord wave = RoomData::wave(set, 0);
    EXPECT_EQ(wave.readI32(SpawnGroupLayout::kStepCount), 2);
    EXPECT_STREQ(wave.readText(SpawnGroupLayout::kArchetype), "Enemy_Test");
    EXPECT_FLOAT_EQ(wave.readF32(SpawnGroupLayout::kScatterRadius), 1.5f);
    // Follows the reference to its text: entry 1 is a StringEntry with a generated name, and the
    // result is the point name "B" it holds. Past the end of the list the result is null.
    EXPECT_STREQ(ArenaRecords::referenceName(wave, SpawnGroupLayout::kSpawnPoints, 1), "B");
    EXPECT_EQ(ArenaRecords::referenceName(wave, SpawnGroupLayout::kSpawnPoints, 2), nullptr);

    // Another room of the sequence names no record.
    GameStatics::chapterPlan().mRoomSequence = {Kiv::Base::hashFnv1a("Room_Missing")};
    EXPECT_FALSE(RoomData::currentRoom().isValid());
}


// Three wave sets (requirements 0, 0, 2): three wave logics start together
// with their indices; the third waits for the other two; the encounter
// completes on the third report only, storing its completion label.
TEST(RoomEncounter, ThreeWaveSetsStartTogetherAndCompleteOnTheThirdReport)
{
    // Sets a and c differ only in the requirement. As the third set, c has to wait until two
    // reports have been counted.
    const WaveSetSpec a{0, 0.0f, 1.0f, {{1, {"P"}}}};
    const WaveSetSpec c{2, 0.0f, 1.0f, {{1, {"P"}}}};
    RoomRun run(roomSource({{a, a, c}}));
    ASSERT_EQ(run.mLoaded, "");
    G::WeakHandle encounter = run.instantiate(kEncounterLogic);
    ASSERT_NE(encounter.resolve(), nullptr);
    auto* logic = G::componentAs<G::CLevelLogic>(encounter.resolve());
    // With a single variant the choice can only give index 0, whatever the seed.
    EXPECT_EQ(ownInt(logic, kScriptVar_Encounter_VariantIndex), 0);
    EXPECT_EQ(static_cast<uint32_t>(ownInt(logic, kScriptVar_Encounter_RecordName)), kRoomName);
    // The label holds the room's name while the encounter runs and changes to the completion label
    // at the end, which is checked further down.
    EXPECT_EQ(static_cast<uint32_t>(LevelVariables::getInt(kRogueVar_EncounterLabel, 0)), kRoomName);
    // Starting the encounter logic alone creates no wave logics; they wait for the start event
    // raised next.
    EXPECT_TRUE(run.logicsOf(kWaveLogic).empty());

    run.raiseOnAll(LogicEvent_StartEncounterWaves);
    std::vector<G::CLevelLogic*> waves = run.logicsOf(kWaveLogic);
    ASSERT_EQ(waves.size(), 3u);
    // logicsOf returns component order, which need not be the order of the wave sets, so the
    // logics are sorted by the index each was given.
    std::sort(waves.begin(), waves.end(), [](G::CLevelLogic* a, G::CLevelLogic* b) {
        return ownInt(a, kScriptVar_Encounter_WaveSetIndex) < ownInt(b, kScriptVar_Encounter_WaveSetIndex);
    });
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(ownInt(waves[k], kScriptVar_Encounter_WaveSetIndex), k);
        EXPECT_EQ(ownInt(waves[k], kScriptVar_Encounter_VariantIndex), 0);
        // The wave id is the wave-set index plus one, so the first set has id 1. An actor with no
        // member buff, whose stack count is 0, can then match no wave.
        EXPECT_EQ(ownInt(waves[k], WaveLogic::kScriptVar_Wave_Id), k + 1);
        EXPECT_EQ(ownInt(waves[k], WaveLogic::kScriptVar_Wave_MembersTotal), 1);
    }
    // A second raise starts nothing more.
    run.raiseOnAll(LogicEvent_StartEncounterWaves);
    EXPECT_EQ(run.logicsOf(kWaveLogic).size(), 3u);

    // The first two spawn their one step on the first tick; the third waits.
    run.frames(3);
    // The value is a bit mask of used points. With P as the single point, the one step marks bit 0
    // and the mask becomes 1.
    EXPECT_EQ(ownInt(waves[0], WaveLogic::kScriptVar_Wave_UsedSpawnPoints), 1);
    EXPECT_EQ(ownInt(waves[1], WaveLogic::kScriptVar_Wave_UsedSpawnPoints), 1);
    EXPECT_EQ(ownInt(waves[2], WaveLogic::kScriptVar_Wave_UsedSpawnPoints), 0);

    // The reports are raised by hand instead of through deaths. Two of them meet the third set's
    // requirement of 2 but are still one short of the three wave logics, so the encounter must
    // live on.
    run.raiseOnAll(LogicEvent_WaveLogicFinished);
    run.raiseOnAll(LogicEvent_WaveLogicFinished);
    EXPECT_EQ(LevelVariables::getInt(kRogueVar_EncounterWaveLogicsFinished, -1), 2);
    EXPECT_NE(encounter.resolve(), nullptr);
    run.frames(3);
    EXPECT_EQ(ownInt(waves[2], WaveLogic::kScriptVar_Wave_UsedSpawnPoints), 1) << "the requirement is met";

    // Drops the two earlier reports, so that the comparison below sees just what the third one
    // causes.
    heard().clear();
    run.raiseOnAll(LogicEvent_WaveLogicFinished);
    // Broadcasts reach the newer logics first: the listener hears both
    // of the encounter's broadcasts before the report that caused them.
    EXPECT_EQ(heard(), (std::vector<uint32_t>{LogicEvent_EncounterCleared, LogicEvent_EncounterComplete,
                                              LogicEvent_WaveLogicFinished}));
    EXPECT_EQ(static_cast<uint32_t>(LevelVariables::getInt(kRogueVar_EncounterLabel, 0)),
              Kiv::Base::hashFnv1a("Room_Test_Exit"));
    // The encounter and its wave logics are checked after a frame has run, because an ended logic
    // may still resolve until then.
    run.frames(1);
    EXPECT_EQ(encounter.resolve(), nullptr);
    EXPECT_TRUE(run.logicsOf(kWaveLogic).empty()) << "the complete event ends the wave logics";
}

// The end events, each from the waiting state.
TEST(RoomEncounter, EndEventsSkipAndFaults)
{
    const WaveSetSpec a{0, 0.0f, 1.0f, {{1, {"P"}}}};
    struct Case {
        const char* name;
        uint32_t event;     // raised after the start; 0 none
        int32_t skip;       // kRogueVar_SkipEncounter at start
        int32_t variant;    // handed in; -99 none
        bool alive;         // the encounter logic lives on
        std::vector<uint32_t> heard;
        size_t errors;
    };
    // Each case starts from a room with one variant, so index 0 is the one valid choice; 1 and -2
    // both end the logic without an error or a broadcast. In the skip case the test raises
    // nothing: the force-end that the listener hears comes from the encounter itself. The end,
    // discard and heroes-down events end the logic without a completion.
    const Case cases[] = {
        {"waiting", 0, 0, -99, true, {}, 0},
        // The encounter answers the force-end before the listener hears it.
        {"skip", 0, 1, -99, false, {LogicEvent_EncounterComplete, LogicEvent_ForceRoomEnd}, 0},
        {"force", LogicEvent_ForceRoomEnd, 0, -99, false, {LogicEvent_EncounterComplete, LogicEvent_ForceRoomEnd}, 0},
        {"force alt", LogicEvent_ForceRoomEndAlt, 0, -99, false, {LogicEvent_EncounterComplete}, 0},
        {"end", LogicEvent_EndEncounter, 0, -99, false, {}, 0},
        {"discard", LogicEvent_DiscardEncounter, 0, -99, false, {}, 0},
        {"heroes down", LogicEvent_OnAllHeroesDown, 0, -99, false, {}, 0},
        {"variant given", 0, 0, 0, true, {}, 0},
        {"variant past the list", 0, 0, 1, false, {}, 0},
        {"variant below -1", 0, 0, -2, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomRun run(roomSource({{a}}));
        ASSERT_EQ(run.mLoaded, "");
        // Set before the encounter logic is created, so that the value is in place when the logic
        // starts.
        run.mWorld.world().setLevelInt(kRogueVar_SkipEncounter, c.skip);
        std::vector<std::pair<uint32_t, int32_t>> variables;
        // Without an entry the variable stays unset and the encounter picks a variant itself.
        if (c.variant != -99)
            variables.push_back({kScriptVar_Encounter_VariantIndex, c.variant});
        G::WeakHandle encounter = run.instantiate(kEncounterLogic, variables);
        if (c.event)
            run.raiseOnAll(c.event);
        run.frames(1);
        EXPECT_EQ(encounter.resolve() != nullptr, c.alive);
        EXPECT_EQ(heard(), c.heard);
        EXPECT_EQ(run.mWorld.lines(Kiv::Base::kLogError).size(), c.errors);
    }
}

TEST(RoomEncounter, NoRoomRecordLogsOnceAndEnds)
{
    RoomRun run(roomSource({}));
    ASSERT_EQ(run.mLoaded, "");
    // The constructor has already put the test room into the plan, so the missing name has to
    // replace it here, before the encounter starts.
    GameStatics::chapterPlan().mRoomSequence = {Kiv::Base::hashFnv1a("Room_Missing")};
    G::WeakHandle encounter = run.instantiate(kEncounterLogic);
    run.frames(1);
    EXPECT_EQ(encounter.resolve(), nullptr);
    EXPECT_EQ(run.mWorld.lines(Kiv::Base::kLogError).size(), 1u);
}

// A list of the room data may point at a record of any type: a variant
// that is a reference, a wave-set or wave list naming the record itself
// instead of a reference to it, spawn points or level logics naming other
// records. A source refuses such lists, so the compiled blob is edited. The view gives nothing with one Error line, the encounter runs
// without crashing, and the next world is built and run as usual.
TEST(RoomData, ListsOfTheWrongRecordTypeGiveEmptyViews)
{
    struct Case {
        const char* name;
        // The value 0xffffffff stands for no edit and marks the well-formed case, which proves
        // that the source works when left alone.
        uint32_t offset; // field of the object below whose list is replaced
        const char* object;
        const char* list;
    };
    const Case cases[] = {
        {"variant is a reference", RoomLayout::kVariants, "Room_Test", "RefSet"},
        {"wave set is not a reference", EncounterLayout::kWaveSets, "Variant", "Set"},
        {"wave is not a reference", EncounterWaveLayout::kWaves, "Set", "Group"},
        {"spawn point is not a reference", SpawnGroupLayout::kSpawnPoints, "Group", "Variant"},
        {"level logic is not a reference", RoomLayout::kLevelLogics, "Room_Test", "Variant"},
        {"well formed", 0xffffffffu, "", ""},
    };
    // Has the same shape as the output of roomSource, but with fixed names, so that a case can say
    // which object's list is replaced and by what.
    const std::string source = "object StringEntry RefP\nText P\nend\n"
                               "object SpawnGroup Group\nStepCount 1\nArchetype Enemy_Test\nSpawnPoints RefP\nend\n"
                               "object StringEntry RefGroup\nText Group\nend\n"
                               "object EncounterWave Set\nStepPause 1\nWaves RefGroup\nend\n"
                               "object StringEntry RefSet\nText Set\nend\n"
                               "object Encounter Variant\nWaveSets RefSet\nend\n"
                               "object Room Room_Test\nName Room_Test\nVariants Variant\nLevelLogics\nend\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns true without touching the blob for the well-formed case; otherwise the result of
        // the replacement is passed on to the loader.
        const auto replace = [&](Kiv::Testing::DefinitionBlobEdit& blob) {
            return c.offset == 0xffffffffu || blob.replaceList(c.object, c.offset, {c.list});
        };
        RoomRun run(source, 7, replace);
        ASSERT_EQ(run.mLoaded, "");
        G::WeakHandle encounter = run.instantiate(kEncounterLogic);
        run.raiseOnAll(LogicEvent_StartEncounterWaves);
        run.frames(3);
        // A copy taken at this point. The view read again near the end of the loop may log another
        // line, but that cannot change the count below.
        const std::vector<std::string> errors = run.mWorld.lines(Kiv::Base::kLogError);
        // Counts only the lines about a wrong record type, so other errors do not blur the result.
        const auto typeErrors = std::count_if(errors.begin(), errors.end(), [](const std::string& line) {
            return line.find("is not a record of type") != std::string::npos;
        });
        const bool wellFormed = c.offset == 0xffffffffu;
        EXPECT_EQ(typeErrors, wellFormed ? 0 : 1);
        const std::vector<G::CLevelLogic*> waves = run.logicsOf(kWaveLogic);
        // Only a variant that is no Encounter starts no wave logic; a wave
        // set or wave that is not a reference leaves its logic with
        // nothing to spawn.
        EXPECT_EQ(waves.size(), c.offset == RoomLayout::kVariants ? 0u : 1u);
        // A wrong spawn-point record still leaves a list of one entry. The step draws from a count
        // of one and marks bit 0, so the mask is 1 just as in the well-formed case.
        if (wellFormed || c.offset == SpawnGroupLayout::kSpawnPoints) {
            ASSERT_EQ(waves.size(), 1u);
            EXPECT_EQ(ownInt(waves[0], WaveLogic::kScriptVar_Wave_UsedSpawnPoints), 1) << "the step spawned";
        }
        if (c.offset == RoomLayout::kVariants) {
            EXPECT_FALSE(RoomData::variant(RoomData::currentRoom(), 0).isValid());
        } else {
            EXPECT_NE(encounter.resolve(), nullptr);
        }
    }
}

// After every hero is down the finished reports are no longer counted.
TEST(RoomEncounter, HeroesDownStopsTheCount)
{
    // Two wave sets, so the two reports raised below would complete the encounter if they were
    // still counted.
    const WaveSetSpec a{0, 0.0f, 1.0f, {{1, {"P"}}}};
    RoomRun run(roomSource({{a, a}}));
    ASSERT_EQ(run.mLoaded, "");
    G::WeakHandle encounter = run.instantiate(kEncounterLogic);
    run.raiseOnAll(LogicEvent_StartEncounterWaves);
    run.raiseOnAll(LogicEvent_OnAllHeroesDown);
    // Raised with no frame after the heroes-down event, which shows that counting stops at once
    // and not only when the logic is removed.
    run.raiseOnAll(LogicEvent_WaveLogicFinished);
    run.raiseOnAll(LogicEvent_WaveLogicFinished);
    // The result 0 differs from the fallback -1, so the counter was set to zero and then left
    // alone.
    EXPECT_EQ(LevelVariables::getInt(kRogueVar_EncounterWaveLogicsFinished, -1), 0);
    EXPECT_EQ(heard(), (std::vector<uint32_t>{LogicEvent_WaveLogicFinished, LogicEvent_WaveLogicFinished}));
    run.frames(1);
    EXPECT_EQ(encounter.resolve(), nullptr);
    EXPECT_TRUE(run.logicsOf(kWaveLogic).empty());
}

// A draw is reduced modulo the point count and taken if its bit in the mask is clear. With 4
// points, draw 6 gives point 2 and an empty mask becomes 0x4. After three used draws the lowest
// free point is taken; if none is free, a fourth draw decides and the mask stays as it was.
TEST(WaveLogic, ChoosePointDrawsThreeTimesThenTakesTheFirstFree)
{
    struct Case {
        int32_t count;
        uint32_t used;
        // Raw values from the random source, before they are reduced by the point count: 5 with 4
        // points means point 1.
        std::vector<int> draws;
        int32_t expected;
        uint32_t usedAfter;
    };
    // Points 32 apart share a mask bit. With 33 points and mask 0x1, the draws 32, 0 and 32 all
    // meet the used bit 0, so the first free point, 1, is taken and the mask becomes 0x3. A count
    // of 0 gives -1 without drawing.
    const Case cases[] = {
        {4, 0x0, {6}, 2, 0x4},                 // first draw free
        {4, 0x4, {2, 3}, 3, 0xc},              // second draw free
        {4, 0x7, {0, 1, 2}, 3, 0xf},           // three used draws: first free in order
        {4, 0xf, {0, 1, 2, 5}, 1, 0xf},        // all used: a fourth draw, the set unchanged
        {33, 0x1, {32, 0, 32}, 1, 0x3},        // 32 shares bit 0 with 0
        {33, 0x0, {32}, 32, 0x1},
        {1, 0x0, {9}, 0, 0x1},
        {0, 0x5, {}, -1, 0x5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Static because the random source below is a lambda without captures and can reach only
        // objects of static lifetime.
        static std::vector<int> pending;
        pending = c.draws;
        Kiv::Base::setRandomSource([] {
            // Guards against taking the front of an empty vector if more values are drawn than the
            // case lists.
            if (pending.empty())
                return 0;
            const int value = pending.front();
            pending.erase(pending.begin());
            return value;
        });
        uint32_t used = c.used;
        EXPECT_EQ(WaveLogic::choosePoint(c.count, used), c.expected);
        EXPECT_EQ(used, c.usedAfter);
        EXPECT_TRUE(pending.empty()) << "every draw was used";
        // The random source is shared by the whole process, so the scripted one is taken out
        // before another case or test draws from it.
        Kiv::Base::setRandomSource(nullptr);
    }
}

// A wave set of waves with 2 and 1 steps: three slots, the event of wave 0
// twice and of wave 1 once, in the order of a Fisher-Yates pass of the
// shuffle engine, one step pause apart (the first frame at or past it, for
// every step alike, a pause of one frame too); the first comes on the first
// tick of the requirement check plus the start delay.
TEST(WaveLogic, StepsFireInShuffledOrderAPauseApart)
{
    struct Case {
        uint32_t seed;
        float pause;
        int gapFrames; // of 0.1 s
    };
    // The gap is the pause rounded up to whole frames of 0.1 s: 0.95 s takes 10 frames and 0.45 s
    // takes 5. Pauses of exactly 1 or 2 frames must not slip by one.
    const Case cases[] = {{1, 0.95f, 10}, {2, 0.95f, 10}, {3, 0.95f, 10}, {4, 0.95f, 10},
                          {1, 0.1f, 1},   {2, 0.2f, 2},   {3, 0.45f, 5}};
    for (const Case& c : cases) {
        const uint32_t seed = c.seed;
        SCOPED_TRACE(testing::Message() << "seed " << seed << " pause " << c.pause);
        // Four points per wave: each of the three steps finds a free bit.
        const WaveSetSpec set{0, 0.25f, c.pause, {{2, {"P0", "P1", "P2", "P3"}}, {1, {"Q0", "Q1", "Q2", "Q3"}}}};
        RoomRun run(roomSource({{set}}), seed);
        ASSERT_EQ(run.mLoaded, "");
        // One entry per slot, holding its wave's index: wave 0 twice and wave 1 once, before the
        // shuffle.
        std::vector<int32_t> expected = {0, 0, 1};
        {
            // The order is computed and not written out, because the standard leaves the results
            // of uniform_int_distribution to the library. The same seed, integer type and ranges
            // must be used as in the shuffle under test, or the two sequences drift apart.
            std::mt19937 engine(seed);
            for (size_t i = 0; i + 1 < expected.size(); ++i) {
                // For three slots the ranges are 0 to 2 and then 0 to 1. Draws of 2 and 0 swap the
                // first slot with the last and leave the second in place, which turns {0, 0, 1}
                // into {1, 0, 0}.
                std::uniform_int_distribution<size_t> draw(0, expected.size() - i - 1);
                std::swap(expected[i], expected[i + draw(engine)]);
            }
        }
        // The wave logic runs here without an encounter logic, so the test hands in the two
        // indices that the encounter would otherwise give it.
        G::WeakHandle wave = run.instantiate(kWaveLogic, {{kScriptVar_Encounter_VariantIndex, 0},
                                                          {kScriptVar_Encounter_WaveSetIndex, 0}});
        auto* logic = G::componentAs<G::CLevelLogic>(wave.resolve());
        ASSERT_NE(logic, nullptr);
        EXPECT_EQ(ownInt(logic, WaveLogic::kScriptVar_Wave_MembersTotal), 3);
        EXPECT_EQ(ownInt(logic, WaveLogic::kScriptVar_Wave_Id), 1);
        // Each spawn step marks one spawn point used: the frames where the
        // used set or the wave index changes are the steps.
        std::vector<std::pair<int, int32_t>> steps;
        int32_t lastUsed = 0;
        // Equals the fallback of ownInt, so the frames before the first step, while no wave index
        // is stored, do not count as a change.
        int32_t lastWave = -99;
        // The longest case has its third step on frame 24, which leaves 16 frames to show that no
        // fourth step follows.
        for (int frame = 1; frame <= 40; ++frame) {
            run.frames(1);
            const int32_t used = ownInt(logic, WaveLogic::kScriptVar_Wave_UsedSpawnPoints);
            const int32_t index = ownInt(logic, WaveLogic::kScriptVar_Wave_WaveIndex);
            // Both values are needed: two steps of the same wave in a row leave the index
            // unchanged, and only the used mask tells them apart.
            if (used != lastUsed || index != lastWave)
                steps.emplace_back(frame, index);
            lastUsed = used;
            lastWave = index;
        }
        // Puts the observed steps into a failure message as frame:wave pairs, such as "4:0 14:1
        // 24:0".
        std::ostringstream trace;
        for (const auto& [frame, index] : steps)
            trace << frame << ":" << index << " ";
        SCOPED_TRACE(trace.str());
        // Tick at 0.1 s (frame 1), then 0.25 s: the first step on frame 4,
        // the next ones the pause apart; nothing after the third.
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_EQ(steps[0].first, 4);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(steps[i].second, expected[i]) << i;
        for (size_t i = 1; i < 3; ++i)
            EXPECT_EQ(steps[i].first - steps[i - 1].first, c.gapFrames) << i;
    }
}

// Deaths: only actors carrying "Buff_WaveMember" with this logic's wave id
// count; the last one writes where it died and reports the logic finished;
// after every hero is down nothing counts and the logic is gone.
TEST(WaveLogic, CountsOnlyItsOwnMembersDeaths)
{
    // Static, so the descriptor outlives the worlds whose actors carry buffs made from it. The
    // stack count of this buff is what names the wave an actor belongs to.
    static const G::BuffDescriptor kMember{"Buff_WaveMember", 0, 255, 0, 0, {}, 0};
    const WaveSetSpec set{9, 0.0f, 1.0f, {{2, {"P"}}}}; // never spawns by itself
    const WaveSetSpec other{9, 0.0f, 1.0f, {{1, {"P"}}}};
    for (const bool heroesDown : {false, true}) {
        SCOPED_TRACE(heroesDown);
        // The tested set comes second, which gives it wave id 2. Id 1 then belongs to the other
        // set, and a member with one stack can serve as a foreigner.
        RoomRun run(roomSource({{other, set}}));
        ASSERT_EQ(run.mLoaded, "");
        G::WeakHandle wave = run.instantiate(kWaveLogic, {{kScriptVar_Encounter_VariantIndex, 0},
                                                          {kScriptVar_Encounter_WaveSetIndex, 1}});
        auto* logic = G::componentAs<G::CLevelLogic>(wave.resolve());
        ASSERT_NE(logic, nullptr);
        ASSERT_EQ(ownInt(logic, WaveLogic::kScriptVar_Wave_Id), 2);
        // Stacks of 0 give an actor without the member buff. The position goes into elements 12 to
        // 14 of the transform, the place from which the end position is expected to be read.
        const auto actor = [&](int32_t stacks, Kiv::Math::Vector3 at) {
            auto* created = G::componentAs<G::CActor>(G::createComponent(run.mWorld.world().mpLevel, G::CActor::sTypeIndex));
            if (created) {
                created->mTransform.m[12] = at.x;
                created->mTransform.m[13] = at.y;
                created->mTransform.m[14] = at.z;
                if (stacks > 0)
                    run.mWorld.world().addBuff(created, kMember, stacks);
            }
            return created;
        };
        // Publishes the death event with no killer and leaves the actor in place. The direction is
        // a local passed by address, so it is valid only until publish returns.
        const auto kill = [](G::CActor* victim) {
            const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
            Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, victim, static_cast<G::CActor*>(nullptr),
                                             int32_t(0), 0.0f, static_cast<const void*>(&direction));
        };
        G::CActor* stranger = actor(0, {});
        G::CActor* foreign = actor(1, {});
        G::CActor* first = actor(2, {1.0f, 2.0f, 3.0f});
        G::CActor* last = actor(2, {4.0f, 5.0f, 6.0f});
        ASSERT_TRUE(stranger && foreign && first && last);
        // The victim carries the right wave id and would count as the first death otherwise. The
        // kill count is read before the frame that removes the logic.
        if (heroesDown) {
            run.raiseOnAll(LogicEvent_OnAllHeroesDown);
            kill(first);
            EXPECT_EQ(ownInt(logic, WaveLogic::kScriptVar_Wave_MembersKilled), 0);
            run.frames(1);
            EXPECT_EQ(wave.resolve(), nullptr);
            continue;
        }
        kill(stranger);
        kill(foreign);
        EXPECT_EQ(ownInt(logic, WaveLogic::kScriptVar_Wave_MembersKilled), 0);
        kill(first);
        EXPECT_EQ(ownInt(logic, WaveLogic::kScriptVar_Wave_MembersKilled), 1);
        EXPECT_TRUE(heard().empty());
        // The set has two steps and so a member total of 2; this second matching death reaches it
        // and triggers the report.
        kill(last);
        EXPECT_EQ(ownInt(logic, WaveLogic::kScriptVar_Wave_MembersKilled), 2);
        EXPECT_EQ(heard(), std::vector<uint32_t>{LogicEvent_WaveLogicFinished});
        // The coordinates are those of the last victim, not of the first one at 1, 2, 3.
        EXPECT_FLOAT_EQ(LevelVariables::getFloat(WaveLogic::kRogueVar_EncounterEndPositionX, 0.0f), 4.0f);
        EXPECT_FLOAT_EQ(LevelVariables::getFloat(WaveLogic::kRogueVar_EncounterEndPositionY, 0.0f), 5.0f);
        EXPECT_FLOAT_EQ(LevelVariables::getFloat(WaveLogic::kRogueVar_EncounterEndPositionZ, 0.0f), 6.0f);
        // A finished logic stays until the room ends it.
        run.frames(1);
        EXPECT_NE(wave.resolve(), nullptr);
        run.raiseOnAll(LogicEvent_EndEncounter);
        run.frames(1);
        EXPECT_EQ(wave.resolve(), nullptr);
    }
}

// A restart despawns the tracked members, clears the kill count and the used
// points, and plays the wave set again from its first slot once the
// requirement check ticks.
TEST(WaveLogic, RestartDespawnsAndPlaysTheSetAgain)
{
    static const G::BuffDescriptor kMember{"Buff_WaveMember", 0, 255, 0, 0, {}, 0};
    // With no delay and a pause of 0.2 s the two steps fall on frames 1 and 3. Two steps over two
    // points mark both bits, so the mask ends at 3 in whichever order they are picked.
    const WaveSetSpec set{0, 0.0f, 0.2f, {{2, {"P0", "P1"}}}};
    RoomRun run(roomSource({{set}}));
    ASSERT_EQ(run.mLoaded, "");
    G::WeakHandle wave = run.instantiate(kWaveLogic, {{kScriptVar_Encounter_VariantIndex, 0},
                                                      {kScriptVar_Encounter_WaveSetIndex, 0}});
    auto* logic = G::componentAs<G::CLevelLogic>(wave.resolve());
    ASSERT_NE(logic, nullptr);
    const auto used = [&] { return ownInt(logic, WaveLogic::kScriptVar_Wave_UsedSpawnPoints); };
    run.frames(3);
    ASSERT_EQ(used(), 3) << "both steps out";

    // A member of the logic, tracked as the spawn step tracks it, dies.
    auto* member = G::componentAs<G::CActor>(G::createComponent(run.mWorld.world().mpLevel, G::CActor::sTypeIndex));
    auto* tracked = G::componentAs<G::CActorSet>(G::createComponent(run.mWorld.world().mpLevel, G::CActorSet::sTypeIndex));
    ASSERT_TRUE(member && tracked);
    run.mWorld.world().addBuff(member, kMember, 1);
    // The tag makes this the set in which the wave logic keeps its members. The restart reaches
    // the member through it.
    G::setSlotTag(tracked, Kiv::Base::hashFnv1a(WaveLogic::kMemberSet));
    tracked->add(member);
    // The restart destroys the member, so its end is checked through a handle and not through the
    // raw pointer.
    G::WeakHandle memberHandle(member);
    const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
    Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, member, static_cast<G::CActor*>(nullptr), int32_t(0), 0.0f,
                                     static_cast<const void*>(&direction));
    // One death of two leaves the set unfinished and gives the restart a kill count to clear.
    ASSERT_EQ(ownInt(logic, WaveLogic::kScriptVar_Wave_MembersKilled), 1);

    // The counters and the mask are already back at zero when the call returns, while the
    // despawned member and the new first step are checked after the next frame.
    run.raiseOnAll(LogicEvent_RestartWaves);
    EXPECT_EQ(ownInt(logic, WaveLogic::kScriptVar_Wave_MembersKilled), 0);
    EXPECT_EQ(ownInt(logic, kScriptVar_Encounter_Stopped), 0);
    EXPECT_EQ(used(), 0);
    run.frames(1);
    EXPECT_EQ(memberHandle.resolve(), nullptr) << "the member is despawned";
    EXPECT_NE(wave.resolve(), nullptr) << "the logic lives on";
    EXPECT_EQ(used(), 1) << "the first step again, on the first tick";
    // Two more frames make up the 0.2 s pause.
    run.frames(2);
    EXPECT_EQ(used(), 3) << "and the second a pause later";
}

// Faults of the room data: a wave-set index past its list builds only the
// end nodes with one error; a wave without spawn points picks locator 0
// with one warning.
TEST(WaveLogic, DataFaultsLogAndDoNotCrash)
{
    {
        // The room has one wave set, so index 3 is past its list. Five frames must still give a
        // single error, and the logic must keep answering the force-end event although it has no
        // waves.
        RoomRun run(roomSource({{{0, 0.0f, 1.0f, {{1, {"P"}}}}}}));
        ASSERT_EQ(run.mLoaded, "");
        G::WeakHandle wave = run.instantiate(kWaveLogic, {{kScriptVar_Encounter_VariantIndex, 0},
                                                          {kScriptVar_Encounter_WaveSetIndex, 3}});
        run.frames(5);
        EXPECT_EQ(run.mWorld.lines(Kiv::Base::kLogError).size(), 1u);
        EXPECT_NE(wave.resolve(), nullptr);
        run.raiseOnAll(LogicEvent_ForceRoomEnd);
        run.frames(1);
        EXPECT_EQ(wave.resolve(), nullptr);
    }
    {
        RoomRun run(roomSource({{{0, 0.0f, 1.0f, {{1, {}}}}}}));
        ASSERT_EQ(run.mLoaded, "");
        G::WeakHandle wave = run.instantiate(kWaveLogic, {{kScriptVar_Encounter_VariantIndex, 0},
                                                          {kScriptVar_Encounter_WaveSetIndex, 0}});
        run.frames(5);
        EXPECT_NE(wave.resolve(), nullptr);
        const std::vector<std::string> warnings = run.mWorld.lines(Kiv::Base::kLogWarning);
        // Counts only the warning about missing spawn points, since the level may log other
        // warnings; one step gives one such line.
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [](const std::string& line) { return line.find("no spawn points") != std::string::npos; }),
                  1);
        EXPECT_EQ(run.mWorld.lines(Kiv::Base::kLogError).size(), 0u);
    }
}

// The reward phase: completion after rewards against the payload carriers,
// after a departure against the players who stay, on a forced end; all
// heroes down removes the reward actors without completing.
TEST(RewardLogic, CompletionAfterRewardsDeparturesAndRoomEnds)
{
    static const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 0, {}, 0};
    // Has to carry the same name as RewardLogic::kPayloadBuff, because the stacks are looked up by
    // the hash of that name at the end of each case.
    static const G::BuffDescriptor kPayload{"Buff_GenericRewardPickup_Trigger_Payload", 0, 1, 0, 0, {}, 0};
    enum Step { kReward, kLeave, kForceEnd, kHeroesDown };
    struct Case {
        const char* name;
        int players;
        std::vector<std::pair<Step, int>> steps; // the step and the player it concerns
        int completions;                          // broadcasts heard
        bool payloadsCancelled;
        bool rewardActorGone;
    };
    // A departure lowers the number of rewards needed: of two players with one rewarded, the
    // other's leaving completes the phase, while of three it still leaves one to wait for. A
    // reward told twice for the same hero counts once. The payloads are cancelled only when the
    // rewards themselves complete the phase, not after a departure or a forced end.
    const Case cases[] = {
        {"one reward of two", 2, {{kReward, 0}}, 0, false, false},
        {"both rewards", 2, {{kReward, 0}, {kReward, 1}}, 1, true, false},
        {"one hero's reward told twice", 2, {{kReward, 0}, {kReward, 0}}, 0, false, false},
        {"told twice, then the other's", 2, {{kReward, 0}, {kReward, 0}, {kReward, 1}}, 1, true, false},
        {"three, one rewarded, another leaves", 3, {{kReward, 0}, {kLeave, 1}}, 0, false, false},
        {"three, the rewarded one leaves", 3, {{kReward, 0}, {kLeave, 0}}, 0, false, false},
        {"two, one rewarded, the other leaves", 2, {{kReward, 0}, {kLeave, 1}}, 1, false, false},
        {"forced end without reward", 2, {{kForceEnd, 0}}, 1, false, false},
        {"forced end after one reward", 2, {{kReward, 0}, {kForceEnd, 0}}, 1, false, false},
        {"all heroes down", 2, {{kReward, 0}, {kHeroesDown, 0}}, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomRun run(roomSource({}));
        ASSERT_EQ(run.mLoaded, "");
        // Loaded before any logic starts, so that the phase finds the descriptors of the buffs it
        // works with.
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(
            {{"Buff_Vonnel"}, {RewardLogic::kPayloadBuff}, {RewardLogic::kRewardsObtainedBuff}}));
        std::vector<G::CActor*> heroes;
        for (int i = 0; i < c.players; ++i) {
            auto* hero = G::componentAs<G::CActor>(G::createComponent(run.mWorld.world().mpLevel, G::CActor::sTypeIndex));
            ASSERT_NE(hero, nullptr);
            G::createComponent(hero, CPlayerInfo::sTypeIndex);
            G::changeWorldFlags(hero, 0x20 | 0x20000 | 0x1, true);
            hero->mTeam = 1;
            run.mWorld.world().addBuff(hero, kVonnel, 1);
            run.mWorld.world().addBuff(hero, kPayload, 1);
            heroes.push_back(hero);
        }
        // The tag marks this as the set of reward actors. The heroes-down case relies on it for
        // the removal of the pickup.
        auto* rewards = G::componentAs<G::CActorSet>(G::createComponent(run.mWorld.world().mpLevel, G::CActorSet::sTypeIndex));
        ASSERT_NE(rewards, nullptr);
        G::setSlotTag(rewards, Kiv::Base::hashFnv1a(RewardLogic::kRewardActorSet));
        auto* pickup = G::componentAs<G::CActor>(G::createComponent(run.mWorld.world().mpLevel, G::CActor::sTypeIndex));
        rewards->add(pickup);
        G::WeakHandle pickupHandle(pickup);
        // Started last, when the heroes, their payloads and the reward set already exist.
        G::WeakHandle logic = run.instantiate(RewardLogic::kDefinition);
        ASSERT_NE(logic.resolve(), nullptr);

        for (const auto& [step, who] : c.steps) {
            if (step == kReward) {
                Kiv::Base::gGameEventBus.publish(kOnRewardObtained, heroes[who]);
            } else if (step == kLeave) {
                // The event names the player by world id, passed by address. The leaving hero's
                // actor stays in the level, so the logic has to leave him out of its count itself.
                const uint64_t id = G::getWorldId(heroes[who]);
                Kiv::Base::gGameEventBus.publish(G::SessionEvents::kOnPrePlayerLeave, "uuid", &id, uint8_t(0));
            } else {
                run.raiseOnAll(step == kForceEnd ? LogicEvent_ForceRoomEnd : LogicEvent_OnAllHeroesDown);
            }
        }
        run.frames(1);
        // Counts one event only, because the listener also hears the force-end that some of the
        // cases raise.
        EXPECT_EQ(std::count(heard().begin(), heard().end(), RewardLogic::LogicEvent_OnRoomRewardsComplete),
                  c.completions);
        // The phase ends either by completing or by the heroes going down. In the other cases the
        // logic must still be waiting.
        const bool ended = c.completions > 0 || c.rewardActorGone;
        EXPECT_EQ(logic.resolve() == nullptr, ended);
        EXPECT_EQ(pickupHandle.resolve() == nullptr, c.rewardActorGone);
        const uint32_t obtained = Kiv::Base::hashFnv1a(RewardLogic::kRewardsObtainedBuff);
        const uint32_t payload = Kiv::Base::hashFnv1a(RewardLogic::kPayloadBuff);
        // Includes a hero who has left, whose actor still carries its buffs.
        for (size_t i = 0; i < heroes.size(); ++i) {
            const G::CBuffSet* buffs = G::findBuffSet(heroes[i]);
            ASSERT_NE(buffs, nullptr);
            EXPECT_EQ(buffs->getStacks(payload) == 0, c.payloadsCancelled) << i;
            // The marks are cleared when the phase completes.
            if (c.completions > 0) {
                EXPECT_EQ(buffs->getStacks(obtained), 0u) << i;
            }
        }
        // Only the first case meets this condition: a single reward with the phase still open, so
        // the mark has not been cleared yet.
        if (c.completions == 0 && !c.rewardActorGone && c.steps.size() == 1) {
            EXPECT_EQ(G::findBuffSet(heroes[0])->getStacks(obtained), 1u) << "the rewarded hero is marked";
        }
    }
}

// The reward actor's locator: every hero, alive or dead, points at it once
// it has lasted a second, nobody before; a reapplication restarts nothing;
// an actor gone within the second never gets pointed at.
TEST(RewardActorBuffs, LocatorPointsEveryHeroAfterOneSecond)
{
    static const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 0, {}, 0};
    struct Case {
        const char* name;
        bool reapply;   // at 0.5 s
        bool destroyed; // at 0.5 s
    };
    // Half a second separates the two outcomes of a reapplication: a timer that restarted would
    // end at 1.5 s, and the check at 1.1 s would then find no hero pointed at.
    const Case cases[] = {{"plain", false, false}, {"reapplied", true, false}, {"gone within the second", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomRun run(roomSource({}));
        ASSERT_EQ(run.mLoaded, "");
        // The pointer's data lets it reach dead heroes.
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(
            {{"Buff_Rogue_Rewards_Actor"}, {"Buff_PointToBestower", 0, 1, false, true}}));
        // Taken from the loaded definitions by name, not built by hand like the descriptor above,
        // so the pickup carries the buff as it was loaded.
        const auto* locator = static_cast<const G::BuffDescriptor*>(
            G::findNamedDefinition(Kiv::Base::hashFnv1a("Buff_Rogue_Rewards_Actor"), "*AllBuffs*"));
        ASSERT_NE(locator, nullptr);
        std::vector<G::CActor*> heroes;
        // One hero alive and one dead. The dead one gets the extra flag after his buff has been
        // added.
        for (const bool dead : {false, true}) {
            auto* hero = G::componentAs<G::CActor>(G::createComponent(run.mWorld.world().mpLevel, G::CActor::sTypeIndex));
            ASSERT_NE(hero, nullptr);
            G::changeWorldFlags(hero, 0x20 | 0x20000 | 0x1, true);
            run.mWorld.world().addBuff(hero, kVonnel, 1);
            if (dead)
                G::changeWorldFlags(hero, 0x800, true);
            heroes.push_back(hero);
        }
        auto* pickup = G::componentAs<G::CActor>(G::createComponent(run.mWorld.world().mpLevel, G::CActor::sTypeIndex));
        ASSERT_NE(pickup, nullptr);
        run.mWorld.world().addBuff(pickup, *locator, 1);
        const uint32_t pointer = Kiv::Base::hashFnv1a("Buff_PointToBestower");
        // Counts heroes with at least one stack, so several stacks on one hero cannot stand in for
        // a second hero.
        const auto pointed = [&] {
            int count = 0;
            for (G::CActor* hero : heroes)
                count += G::findBuffSet(hero)->getStacks(pointer) > 0 ? 1 : 0;
            return count;
        };
        G::WeakHandle pickupHandle(pickup);
        // The frames add up to the times in the messages: 5 make 0.5 s, 4 more 0.9 s and 2 more
        // 1.1 s, which puts one check on each side of the one-second mark.
        run.frames(5);
        if (c.reapply)
            run.mWorld.world().addBuff(pickup, *locator, 1);
        if (c.destroyed)
            pickup->destroy(0);
        run.frames(4);
        EXPECT_EQ(pointed(), 0) << "0.9 s";
        run.frames(2);
        if (c.destroyed) {
            EXPECT_EQ(pickupHandle.resolve(), nullptr);
            // Runs well past the second, so a timer that outlived its actor would have fired by
            // now.
            run.frames(10);
            EXPECT_EQ(pointed(), 0) << "2.1 s: the actor lived half a second";
            continue;
        }
        EXPECT_EQ(pointed(), 2) << "1.1 s: the dead hero too";
    }
}

} // namespace
} // namespace Kiv::Solvane
