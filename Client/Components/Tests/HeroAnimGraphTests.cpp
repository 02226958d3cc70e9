// The hero animation graph over a fixture CAnimGraph whose clips carry the
// hero data's names, with distinct lengths: the machines' states after
// graph updates with parameters written directly, the thresholds read once
// per process, and the conditions' guards (rate 0, a state without a clip,
// NaN tuning).
#include "Client/Components/HeroAnimGraph.h"

#include "Client/Components/CHeroAnimGraphController.h"
#include "Client/Components/HeroAnimTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivRasterizer/Animation/AnimClipInstance.h"
#include "KivRasterizer/Animation/AnimStateMachine.h"
#include "Testing/AnimGraphFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane::HeroAnimGraph {
// The thresholds live for the whole process, not per graph, so tests need this to start from
// unread values. The declaration must match the definition in this namespace exactly, or the tests
// fail to link.
void resetProcessThresholdsForTesting();
}

namespace {

namespace H = Kiv::Solvane::HeroAnimGraph;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CAnimGraph;
using Kiv::Rasterizer::AnimStateMachineNode;

// Clip name and length in seconds.
const std::vector<std::pair<const char*, float>> kClips = {
    {"dummy", 1.0f},        {"idle", 2.0f},          {"run_stop", 0.4f},       {"brush_idle", 2.2f},
    {"brush_run_stop", 0.45f}, {"run_start", 0.3f},  {"run", 0.8f},            {"run_turn_left", 0.5f},
    {"run_turn_right", 0.55f}, {"run_turn_back", 0.6f}, {"brush_run_start", 0.35f}, {"brush_run", 0.85f},
    {"spawn", 1.2f},        {"death", 1.5f},         {"emote", 0.7f},          {"cheer", 0.9f},
};

// The states of all the machines in one list, since IDLE and RUN occur both in Movement and in a
// machine below it. A state added to the graph has to be added here too, or state() reports it as
// "<unknown>".
const char* const kStateNames[] = {"START",     "FROM_RUN",   "IDLE",          "FROM_RUN_BRUSH", "BRUSH_IDLE",
                                   "FROM_IDLE", "RUN",        "TURN_LEFT",     "TURN_RIGHT",     "TURN_BACK",
                                   "FAST_TURN", "FROM_IDLE_BRUSH", "RUN_BRUSH", "SPAWN",         "MOVEMENT",
                                   "SCRIPTED_ANIM", "DEAD"};

// One hero's graph together with the data it is built from. Members are destroyed in reverse
// order, so the controller and the graph go before the vectors whose addresses were handed to
// them.
class HeroGraph {
public:
    // The clips in kClips (looping, or once for the scripted ones) and the
    // tuning values given.
    HeroGraph(std::vector<std::pair<uint32_t, float>> tuning, const std::string& missing = "")
        : mTuningValues(std::move(tuning))
    {
        // A clip named by missing gets no entry at all, which leaves the graph without a node of
        // that name, rather than with a node that has no clip.
        for (const auto& [name, length] : kClips) {
            if (missing == name)
                continue;
            Kiv::Gameplay::AnimGraphClip entry{};
            entry.mpName = name;
            const std::string clip = name;
            // 0 plays once and 1 loops. The search for "turn" catches the three run_turn clips,
            // and the one for "stop" catches run_stop and brush_run_stop.
            entry.mPlayMode = (clip == "emote" || clip == "cheer" || clip == "death" || clip == "spawn"
                               || clip == "run_start" || clip.find("turn") != std::string::npos
                               || clip.find("stop") != std::string::npos)
                                  ? 0
                                  : 1;
            entry.mSyncGroup = -1;
            entry.mSpeedGroup = -1;
            // The entry's own name doubles as the clip's resource name, so it has to equal the
            // name SetUp gave to addClip.
            entry.mpClip = name;
            entry.mSpeed = 1.0f;
            entry.mWeight = 1.0f;
            mEntries.push_back(entry);
        }
        // Pointers are taken in a second pass because push_back may move the entries while
        // mEntries grows, which would leave earlier pointers dangling.
        for (const Kiv::Gameplay::AnimGraphClip& entry : mEntries)
            mNodes.push_back(&entry);
        // Both lists end with a null pointer. The parameter list holds nothing else, as the tuning
        // values are written straight into the player below.
        mNodes.push_back(nullptr);
        mParams.push_back(nullptr);
        // Taken only after the last push_back, since a growing vector would change what data()
        // returns.
        mTuning = {mParams.data(), mNodes.data()};
        mpGraph = std::make_unique<CAnimGraph>();
        mpGraph->build(nullptr, &mTuning, hashFnv1a("hero_anim"), 0);
        // The tuning map as the hero's data would fill it, by key.
        for (const auto& [key, value] : mTuningValues)
            mpGraph->mPlayer.setGraphParameter(key, value);
        // Comes last, so that the machines are built over a graph that already has its clip nodes
        // and tuning values. It also fills the controller's mpScriptedAnimSlot, through which the
        // tests choose the scripted clip.
        H::build(&mController, mpGraph.get());
    }

    // Writing a parameter moves no machine by itself; the tests see its effect after the next
    // update.
    void set(uint32_t key, float value) { mpGraph->setParameter(key, value); }
    void update(float dt) { mpGraph->update(dt); }
    AnimStateMachineNode* machine(const char* name) const
    {
        // The cast is unchecked, so name must be that of a state machine and not of a clip node.
        // An unknown name comes back as null, which state() and playing() handle.
        return static_cast<AnimStateMachineNode*>(mpGraph->findNode(hashFnv1a(name)));
    }
    std::string state(const char* name) const
    {
        // Failures come back as text, so a failed EXPECT_EQ shows what went wrong: no such
        // machine, no valid current state (such as index -1), or a hash that kStateNames does not
        // cover.
        AnimStateMachineNode* node = machine(name);
        if (!node)
            return "<no machine>";
        const int32_t current = node->currentState();
        if (current < 0 || size_t(current) >= node->states().size())
            return "<none>";
        const uint32_t hash = node->states()[size_t(current)].mNameHash;
        // A state keeps only the hash of its name, so the readable name is found by hashing each
        // candidate until one matches.
        for (const char* candidate : kStateNames)
            if (hashFnv1a(candidate) == hash)
                return candidate;
        return "<unknown>";
    }
    // The clip resource the state's node plays now.
    const Kiv::Rasterizer::AnimClipResource* playing(const char* machineName) const
    {
        AnimStateMachineNode* node = machine(machineName);
        // A missing machine takes the same path as one without a current state: both give -1 and
        // then null. The result is compared by address with clipOf(), so two nulls would also
        // count as equal.
        const int32_t current = node ? node->currentState() : -1;
        if (current < 0)
            return nullptr;
        Kiv::Rasterizer::AnimNode* stateNode = node->states()[size_t(current)].mpNode;
        const Kiv::Rasterizer::AnimClipInstance* clip = stateNode ? stateNode->currentInstance() : nullptr;
        return clip ? clip->mpResource : nullptr;
    }
    const Kiv::Rasterizer::AnimClipResource* clipOf(const char* node) const
    {
        // Reads the node's current instance, not the clip it was built with, so a node retargeted
        // by an alias reports its new clip.
        Kiv::Rasterizer::AnimNode* found = mpGraph->findNode(hashFnv1a(node));
        const Kiv::Rasterizer::AnimClipInstance* clip = found ? found->currentInstance() : nullptr;
        return clip ? clip->mpResource : nullptr;
    }

    std::vector<std::pair<uint32_t, float>> mTuningValues;
    // Owns the entries that mNodes points to; it must not grow once those pointers are taken.
    std::vector<Kiv::Gameplay::AnimGraphClip> mEntries;
    std::vector<const Kiv::Gameplay::AnimGraphClip*> mNodes;
    std::vector<const Kiv::Gameplay::AnimGraphParam*> mParams;
    Kiv::Gameplay::AnimGraphTuning mTuning{};
    std::unique_ptr<CAnimGraph> mpGraph;
    Kiv::Gameplay::CHeroAnimGraphController mController;
};

// Registers the clips, clears the process thresholds on both sides of each test and keeps every
// hero alive until the test ends.
class HeroAnimGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        float seed = 0.0f;
        // The seed is raised before it is passed, so dummy gets 0.1, idle 0.2 and so on up to
        // about 1.6 for cheer. The clips have to be registered before hero() builds a graph that
        // names them.
        for (const auto& [name, length] : kClips)
            mFixture.addClip(name, length, seed += 0.1f);
        H::resetProcessThresholdsForTesting();
    }
    // Keeps one test's tuning from reaching the next test in the same process.
    void TearDown() override { H::resetProcessThresholdsForTesting(); }
    // The returned reference stays valid when more heroes are added: growth moves the unique_ptrs,
    // not the graphs. Within one test the heroes share the thresholds, so the order of creation
    // matters.
    HeroGraph& hero(std::vector<std::pair<uint32_t, float>> tuning = {}, const std::string& missing = "")
    {
        mHeroes.push_back(std::make_unique<HeroGraph>(std::move(tuning), missing));
        return *mHeroes.back();
    }

    // Declared before mHeroes and so destroyed after it: the clips outlive the graphs that play
    // them.
    Kiv::Testing::AnimGraphFixture mFixture;
    std::vector<std::unique_ptr<HeroGraph>> mHeroes;
};

} // namespace

TEST_F(HeroAnimGraphTest, TheBuildNamesEveryNodeAndStartsTheRootInStart)
{
    HeroGraph& graph = hero();
    for (const char* name : {"no_op", "ScriptedAnim", "Idle", "Run", "Movement", "TopLevelStates"})
        EXPECT_NE(graph.mpGraph->findNode(hashFnv1a(name)), nullptr) << name;
    EXPECT_EQ(graph.mpGraph->mPlayer.root(), graph.machine("TopLevelStates"));
    EXPECT_EQ(graph.state("TopLevelStates"), "START");
    ASSERT_NE(graph.mController.mpScriptedAnimSlot, nullptr);
    EXPECT_EQ(graph.mController.mpScriptedAnimSlot->target(), graph.mpGraph->findNode(hashFnv1a("dummy")));
    // The counts pin each machine's size, so adding or removing a state means changing them here.
    EXPECT_EQ(graph.machine("Idle")->states().size(), 5u);
    EXPECT_EQ(graph.machine("Run")->states().size(), 9u);
    EXPECT_EQ(graph.machine("Movement")->states().size(), 2u);
    EXPECT_EQ(graph.machine("TopLevelStates")->states().size(), 5u);
    // The tuning defaults stand in for missing values.
    EXPECT_FLOAT_EQ(H::getTuning(graph.mpGraph.get(), H::kBlendTime.mKey, H::kBlendTime.mDefault), 0.1f);
    // Without a graph the caller's default comes back, here 7 and not the tuning's own 0.1.
    EXPECT_FLOAT_EQ(H::getTuning(nullptr, H::kBlendTime.mKey, 7.0f), 7.0f);
}

TEST_F(HeroAnimGraphTest, IdleAndRunStartsPickTheirClips)
{
    // Exactly one of idle and run is set in each row, and that choice also says which state
    // Movement should be in.
    struct Case {
        const char* name;
        float standing, moving, brush;
        const char* idle; // the Idle machine after the first update, or null
        const char* run;  // the Run machine after moving, or null
    };
    // The rows bracket the time limits: standing for 0 s plays a stop clip but 0.2 s goes straight
    // to idle, and moving for 0.1 s plays a start clip but 0.2 s goes straight to running.
    const Case cases[] = {
        {"just stopped in brush", 0.0f, 0.0f, 1.0f, "FROM_RUN_BRUSH", nullptr},
        {"just stopped", 0.0f, 0.0f, 0.0f, "FROM_RUN", nullptr},
        {"long still: idle in the same update", 0.2f, 0.0f, 0.0f, "IDLE", nullptr},
        {"long still in brush", 0.2f, 0.0f, 1.0f, "BRUSH_IDLE", nullptr},
        {"moving 0.2 s: no run start", 0.0f, 0.2f, 0.0f, nullptr, "RUN"},
        {"moving 0.1 s: run start", 0.0f, 0.1f, 0.0f, nullptr, "FROM_IDLE"},
        {"moving 0.1 s in brush", 0.0f, 0.1f, 1.0f, nullptr, "FROM_IDLE_BRUSH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new graph for each row, because a machine carries its state from one update to the
        // next.
        HeroGraph& graph = hero();
        graph.set(H::kIsAlive, 1.0f);
        graph.set(H::kStandingTime, c.standing);
        graph.set(H::kInBrush, c.brush);
        graph.set(H::kMovingTime, c.moving);
        // A single update has to carry the graph from START through MOVEMENT into the right state
        // of the inner machine, so transitions must chain within one update.
        graph.update(1.0f / 60.0f);
        EXPECT_EQ(graph.state("TopLevelStates"), "MOVEMENT");
        if (c.idle) {
            EXPECT_EQ(graph.state("Movement"), "IDLE");
            EXPECT_EQ(graph.state("Idle"), c.idle);
        } else {
            EXPECT_EQ(graph.state("Movement"), "RUN");
            EXPECT_EQ(graph.state("Run"), c.run);
        }
    }
    // The run start plays its clip, then running follows at its end.
    HeroGraph& graph = hero();
    graph.set(H::kIsAlive, 1.0f);
    graph.set(H::kMovingTime, 0.1f);
    graph.update(1.0f / 60.0f);
    EXPECT_EQ(graph.playing("Run"), graph.clipOf("run_start"));
    // 30 steps of 1/60 s make 0.5 s, more than the 0.3 s of run_start. The cap ends the loop if
    // the transition never comes, and the check below then fails.
    for (int i = 0; i < 30 && graph.state("Run") == "FROM_IDLE"; ++i)
        graph.update(1.0f / 60.0f);
    EXPECT_EQ(graph.state("Run"), "RUN");
}

TEST_F(HeroAnimGraphTest, FastTurnsWhileRunning)
{
    struct Case {
        float offset;
        float runTime; // seconds in RUN before the offset is written
        const char* expected;
    };
    // Beyond the angles, the last row shows the time guard: -60 turns left after 1.5 s in RUN but
    // does nothing after 0.5 s.
    const Case cases[] = {
        {-60.0f, 1.5f, "TURN_LEFT"}, {60.0f, 1.5f, "TURN_RIGHT"}, {150.0f, 1.5f, "TURN_BACK"},
        {-150.0f, 1.5f, "TURN_BACK"}, {30.0f, 1.5f, "RUN"},       {-60.0f, 0.5f, "RUN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " after " << c.runTime);
        HeroGraph& graph = hero();
        graph.set(H::kIsAlive, 1.0f);
        graph.set(H::kMovingTime, 1.0f);
        // A zero step enters RUN without adding time to it, so the steps below alone make up
        // runTime.
        graph.update(0.0f);
        ASSERT_EQ(graph.state("Run"), "RUN");
        // Time in RUN passes with no offset.
        const int steps = int(std::lround(c.runTime / 0.1f));
        // The step count is rounded, not truncated, so a quotient just under a whole number loses
        // no step: 1.5 s gives 15 updates and 0.5 s gives 5.
        for (int i = 0; i < steps; ++i)
            graph.update(0.1f);
        ASSERT_EQ(graph.state("Run"), "RUN");
        graph.set(H::kMoveOffset, c.offset);
        graph.update(1.0f / 60.0f);
        EXPECT_EQ(graph.state("Run"), c.expected);
    }
}

TEST_F(HeroAnimGraphTest, DeathSpawnAndScriptedAnimations)
{
    {
        SCOPED_TRACE("no is_alive at all: dead");
        HeroGraph& graph = hero();
        // A parameter that was never written counts as not alive.
        graph.update(1.0f / 60.0f);
        EXPECT_EQ(graph.state("TopLevelStates"), "DEAD");
        graph.set(H::kIsAlive, 1.0f);
        graph.update(1.0f / 60.0f);
        EXPECT_EQ(graph.state("TopLevelStates"), "SPAWN");
        // One short update is far less than the 1.2 s of the spawn clip, so it is the movement
        // that ends SPAWN here.
        graph.set(H::kMovingTime, 0.1f);
        graph.update(1.0f / 60.0f);
        EXPECT_EQ(graph.state("TopLevelStates"), "MOVEMENT");
    }
    struct Case {
        const char* name;
        float loop, hold, moving, stop;
        float seconds; // played after the start
        const char* expected;
    };
    // The 1.5 s rows outlast the 0.7 s emote, so they test the clip's end. The 0.1 s rows stop
    // well before it, so only moving or stop can have ended the state.
    const Case cases[] = {
        {"a looping clip survives its end", 1, 0, 0, 0, 1.5f, "SCRIPTED_ANIM"},
        {"a plain clip ends", 0, 0, 0, 0, 1.5f, "MOVEMENT"},
        {"moving ends it", 1, 0, 0.1f, 0, 0.1f, "MOVEMENT"},
        {"held, moving does not", 1, 1, 0.1f, 0, 0.1f, "SCRIPTED_ANIM"},
        {"stop always ends it", 1, 1, 0.1f, 1, 0.1f, "MOVEMENT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroGraph& graph = hero();
        graph.set(H::kIsAlive, 1.0f);
        graph.set(H::kStandingTime, 1.0f);
        graph.update(1.0f / 60.0f);
        // The target is chosen before the request is raised; until then the slot still points at
        // dummy.
        graph.mController.mpScriptedAnimSlot->setTarget(graph.mpGraph->findNode(hashFnv1a("emote")));
        graph.set(H::kPlayScriptedAnim, 1.0f);
        graph.set(H::kLoopScriptedAnim, c.loop);
        graph.set(H::kHoldScriptedAnim, c.hold);
        graph.update(1.0f / 60.0f);
        ASSERT_EQ(graph.state("TopLevelStates"), "SCRIPTED_ANIM");
        // The request is used up on entry, so a restart needs it written again. The default of -1
        // tells a cleared parameter from an absent one.
        EXPECT_EQ(graph.mpGraph->mPlayer.parameters().get(H::kPlayScriptedAnim, -1.0f), 0.0f)
            << "entering clears the request";
        // Written only once the state is entered, so these act on a playing animation and do not
        // affect its start.
        graph.set(H::kMovingTime, c.moving);
        graph.set(H::kStopScriptedAnim, c.stop);
        for (float t = 0.0f; t < c.seconds; t += 0.1f)
            graph.update(0.1f);
        EXPECT_EQ(graph.state("TopLevelStates"), c.expected);
    }
    // A second request while one plays restarts the state at once on the
    // new clip.
    HeroGraph& graph = hero();
    graph.set(H::kIsAlive, 1.0f);
    graph.set(H::kStandingTime, 1.0f);
    graph.update(1.0f / 60.0f);
    graph.mController.mpScriptedAnimSlot->setTarget(graph.mpGraph->findNode(hashFnv1a("emote")));
    graph.set(H::kPlayScriptedAnim, 1.0f);
    graph.set(H::kLoopScriptedAnim, 1.0f);
    graph.update(0.3f);
    graph.mController.mpScriptedAnimSlot->setTarget(graph.mpGraph->findNode(hashFnv1a("cheer")));
    graph.set(H::kPlayScriptedAnim, 1.0f);
    graph.update(1.0f / 60.0f);
    EXPECT_EQ(graph.state("TopLevelStates"), "SCRIPTED_ANIM");
    // The state's name is the same before and after a restart, so only the clip shows that the
    // second request took effect.
    EXPECT_EQ(graph.playing("TopLevelStates"), graph.clipOf("cheer"));
}

TEST_F(HeroAnimGraphTest, TheFirstHeroSetsTheThresholdsForTheProcess)
{
    // The first hero turns left from -30 after 0.2 s; a second whose data
    // says -50 and 5 s still does.
    HeroGraph& first = hero({{H::kTurnLeftAngle.mKey, -20.0f}, {H::kFastTurnMinTime.mKey, 0.2f}});
    // Must be created after first. By its own values the hero would stay in RUN, as -30 does not
    // reach -50 and 0.3 s is short of 5 s; by the first hero's -20 and 0.2 s it turns.
    HeroGraph& second = hero({{H::kTurnLeftAngle.mKey, -50.0f}, {H::kFastTurnMinTime.mKey, 5.0f}});
    for (HeroGraph* graph : {&first, &second}) {
        graph->set(H::kIsAlive, 1.0f);
        graph->set(H::kMovingTime, 1.0f);
        graph->update(0.0f);
        graph->update(0.3f);
        graph->set(H::kMoveOffset, -30.0f);
        graph->update(1.0f / 60.0f);
        EXPECT_EQ(graph->state("Run"), "TURN_LEFT");
    }
}

TEST_F(HeroAnimGraphTest, MendedRows)
{
    {
        SCOPED_TRACE("a clip at rate 0 never ends: the run stop holds");
        HeroGraph& graph = hero();
        graph.set(H::kIsAlive, 1.0f);
        graph.set(H::kStandingTime, 0.0f);
        graph.update(1.0f / 60.0f);
        ASSERT_EQ(graph.state("Idle"), "FROM_RUN");
        Kiv::Rasterizer::AnimNode* stop = graph.mpGraph->findNode(hashFnv1a("run_stop"));
        ASSERT_NE(stop, nullptr);
        ASSERT_NE(stop->currentInstance(), nullptr);
        stop->currentInstance()->mSpeed = 0.0f;
        // Two seconds pass, five times the length of run_stop. Standing time stays at the 0
        // written above, so only the clip's end could let the state go.
        for (int i = 0; i < 20; ++i)
            graph.update(0.1f);
        EXPECT_EQ(graph.state("Idle"), "FROM_RUN");
        stop->currentInstance()->mSpeed = 1.0f;
        // Back at rate 1, one second is enough for the 0.4 s clip to finish.
        for (int i = 0; i < 10; ++i)
            graph.update(0.1f);
        EXPECT_EQ(graph.state("Idle"), "IDLE");
    }
    {
        SCOPED_TRACE("a state whose clip the data lacks moves on");
        HeroGraph& graph = hero({}, "run_stop");
        graph.set(H::kIsAlive, 1.0f);
        graph.set(H::kStandingTime, 0.0f);
        graph.update(1.0f / 60.0f);
        // The second update leaves room for the state to be entered in one update and left in the
        // next.
        graph.update(1.0f / 60.0f);
        EXPECT_EQ(graph.state("Idle"), "IDLE");
    }
    {
        SCOPED_TRACE("a NaN tuning value compares false and puts no NaN in the graph");
        HeroGraph& graph = hero({{H::kBlendTime.mKey, std::numeric_limits<float>::quiet_NaN()}});
        graph.set(H::kIsAlive, 1.0f);
        // One second of updates takes the graph through its transitions while the blend time is
        // NaN.
        for (int i = 0; i < 10; ++i)
            graph.update(0.1f);
        EXPECT_EQ(graph.state("TopLevelStates"), "MOVEMENT");
        const float* speeds = graph.mpGraph->mPlayer.speedScales();
        EXPECT_TRUE(std::isfinite(speeds[0]));
    }
}

TEST_F(HeroAnimGraphTest, WeaponAliasesPointTheGraphsClipsAndKeepWhatTheyDoNotList)
{
    using Kiv::Solvane::AnimAlias;
    using Kiv::Solvane::HeroAnimGraphTuning;
    using Kiv::Solvane::WeaponAlias;
    using Kiv::Solvane::WeaponType;
    const AnimAlias swordRun{"run", "brush_run"};
    const AnimAlias swordIdle{"idle", "brush_idle"};
    // Used by the bow and by the second type 0 entry, so if that duplicate were applied, run would
    // visibly switch to run_start.
    const AnimAlias bowRun{"run", "run_start"};
    // An alias without a name, placed in the bow's list to show that it is passed over without
    // harm.
    const AnimAlias nameless{nullptr, ""};
    const AnimAlias* swordAliases[] = {&swordRun, &swordIdle, nullptr};
    const AnimAlias* otherSword[] = {&bowRun, nullptr};
    const AnimAlias* bowAliases[] = {&bowRun, &nameless, nullptr};
    const AnimAlias* empty[] = {nullptr};
    const WeaponAlias sword{WeaponType::kType0, swordAliases};
    const WeaponAlias duplicate{WeaponType::kType0, otherSword};
    const WeaponAlias bow{WeaponType::kType3, bowAliases};
    const WeaponAlias bare{WeaponType::kType5, empty};
    const WeaponAlias* weapons[] = {&sword, &duplicate, &bow, &bare, nullptr};
    const HeroAnimGraphTuning record{nullptr, nullptr, weapons};

    HeroGraph& graph = hero();
    CAnimGraph* g = graph.mpGraph.get();
    auto target = [&](const char* name) { return graph.clipOf(name); };
    H::applyWeaponAliases(g, &record, 0);
    EXPECT_EQ(target("run"), graph.clipOf("brush_run")) << "only the first entry of type 0";
    EXPECT_EQ(target("idle"), graph.clipOf("brush_idle"));
    H::applyWeaponAliases(g, &record, 3);
    EXPECT_EQ(target("run"), graph.clipOf("run_start"));
    // Aliases add up: changing weapon does not first restore the graph's own clips, so idle keeps
    // what the sword gave it.
    EXPECT_EQ(target("idle"), graph.clipOf("brush_idle")) << "not listed: kept";
    // No entry for the type, an empty array and no record change nothing.
    for (uint32_t type : {5u, 8u}) {
        H::applyWeaponAliases(g, &record, type);
        EXPECT_EQ(target("run"), graph.clipOf("run_start"));
    }
    // A null record and a record with a null weapon list must both leave run as it was.
    H::applyWeaponAliases(g, nullptr, 0);
    const HeroAnimGraphTuning noWeapons{nullptr, nullptr, nullptr};
    H::applyWeaponAliases(g, &noWeapons, 0);
    EXPECT_EQ(target("run"), graph.clipOf("run_start"));
    // Without a record in pool 0 the controller's call does nothing.
    H::applyWeaponAliases(&graph.mController, g);
    EXPECT_EQ(target("run"), graph.clipOf("run_start"));
}
