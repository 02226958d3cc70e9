/*
 * Exercises the functions that add nodes, aliases and state machines to an animation graph and
 * find them again by name. They work on a current graph set through setCurrentGraph, so the
 * fixture builds a graph, makes it current before a test and clears it afterwards. Machines are
 * described by descriptors that refer to states and nodes by name; the built machine holds state
 * indices and node pointers instead. Node names resolve while a machine is being added, so a node
 * has to exist before the machine that names it. The last test prints a whole graph and compares
 * it with a stored listing.
 */
#include "Client/Components/AnimGraphBuilder.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace Kiv::Gameplay::AnimGraphBuilder;
using Kiv::Gameplay::CAnimGraph;
using Kiv::Rasterizer::AnimNode;

namespace {

// A graph definition of the clip nodes "idle", "run" and "dummy" over the
// fixture's clips, made the current graph.
class AnimGraphBuilderTest : public ::testing::Test {
protected:
    // The clips are in the fixture before build runs over the entries that name them, and the
    // graph is built before it becomes the current one.
    void SetUp() override
    {
        mFixture.addClip("idle", 1.0f, 0.0f);
        mFixture.addClip("run", 0.5f, 1.0f);
        mFixture.addClip("dummy", 1.0f, 2.0f);
        mpGraph = std::make_unique<CAnimGraph>();
        mpGraph->build(nullptr, &mTuning, Kiv::Base::hashFnv1a("hero"), 0);
        setCurrentGraph(mpGraph.get());
    }
    void TearDown() override
    {
        // The builder was given a raw pointer, so it is cleared before the graph behind it is
        // destroyed.
        setCurrentGraph(nullptr);
        mpGraph.reset();
    }

    // One name serves as both node name and clip name, so a test finds a node under the name of
    // its clip.
    static Kiv::Gameplay::AnimGraphClip clip(const char* name)
    {
        Kiv::Gameplay::AnimGraphClip entry{};
        entry.mpName = name;
        entry.mPlayMode = 1;
        entry.mSyncGroup = -1;
        entry.mSpeedGroup = -1;
        entry.mpClip = name;
        entry.mSpeed = 1.0f;
        entry.mWeight = 1.0f;
        return entry;
    }

    // The arrays keep their room, so the references handed out stay valid.
    static AnimStateDesc& state(AnimStateMachineDesc& desc, const char* name, const char* node)
    {
        // Callers hold references to earlier states while they add more. A seventeenth state could
        // move the array and leave those references dangling, so 16 is the limit for a test
        // machine.
        desc.mStates.reserve(16);
        AnimStateDesc* added = desc.mStates.add();
        added->mpName = name;
        added->mpNodeName = node;
        return *added;
    }
    // Stores the target as a name only. addStateMachine turns it into an index, so a transition
    // may name a state that is added after it.
    static AnimTransitionDesc& transition(AnimStateDesc& from, const char* target, float blend = 0.2f,
                                          uint32_t easing = 2)
    {
        from.mTransitions.reserve(16);
        AnimTransitionDesc* added = from.mTransitions.add();
        added->mpTarget = target;
        added->mBlendValue = blend;
        added->mTransitionValue = easing;
        return *added;
    }

    Kiv::Testing::AnimGraphFixture mFixture;
    Kiv::Gameplay::AnimGraphClip mIdle = clip("idle");
    Kiv::Gameplay::AnimGraphClip mRun = clip("run");
    Kiv::Gameplay::AnimGraphClip mDummy = clip("dummy");
    // The null pointer ends the list, as no count is passed along. The array points at the three
    // entries above and mTuning at the arrays, so the declaration order has to stay.
    const Kiv::Gameplay::AnimGraphClip* mNodes[4] = {&mIdle, &mRun, &mDummy, nullptr};
    const Kiv::Gameplay::AnimGraphParam* mParameters[1] = {nullptr};
    Kiv::Gameplay::AnimGraphTuning mTuning{mParameters, mNodes};
    std::unique_ptr<CAnimGraph> mpGraph;
};

// A named function, so that a test can compare a stored pointer with its address. No machine is
// stepped here, so its result does not matter.
bool alwaysTrue(const Kiv::Rasterizer::AnimTransition*, const Kiv::Rasterizer::AnimTransitionContext&)
{
    return true;
}

} // namespace

TEST_F(AnimGraphBuilderTest, NodesAreListedByNameAndAliasesFollowTheirTarget)
{
    AnimNode* idle = findNode("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(findNode("missing"), nullptr);

    AnimNoOpNode* noOp = addNoOpNode("no_op");
    ASSERT_NE(noOp, nullptr);
    EXPECT_EQ(findNode("no_op"), noOp);
    EXPECT_EQ(noOp->currentInstance(), nullptr);
    // Nodes have to lie on an 8-byte boundary: an address ending in 0x08 passes, one ending in
    // 0x0c fails.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(noOp) % 8, 0u);

    AnimAliasNode* alias = addAliasNode("ScriptedAnim", "dummy");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->target(), findNode("dummy"));
    // An alias has no instance of its own and answers with that of its target.
    EXPECT_EQ(alias->currentInstance(), findNode("dummy")->currentInstance());
    // An unknown target leaves the alias standing for nothing.
    AnimAliasNode* lost = addAliasNode("lost", "nowhere");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->target(), nullptr);
    EXPECT_EQ(lost->currentInstance(), nullptr);

    // Without a graph nothing is made and nothing found.
    setCurrentGraph(nullptr);
    // The graph still exists in mpGraph and still lists "idle"; only the builder's pointer to it
    // is gone.
    EXPECT_EQ(addNoOpNode("x"), nullptr);
    EXPECT_EQ(findNode("idle"), nullptr);
}

TEST_F(AnimGraphBuilderTest, MachinesResolveStatesTargetsAndTheInitialState)
{
    // Indices follow the order of adding: START is 0, RUN is 1, LATER is 2. START's four
    // transitions are numbered the same way.
    AnimStateMachineDesc desc;
    desc.mpInitialState = "START";
    AnimStateDesc& start = state(desc, "START", "idle");
    start.mOnEnter.mpFunction = [](void*, const Kiv::Rasterizer::AnimTransitionContext&) {};
    start.mOnEnter.mData[0] = 7;
    AnimTransitionDesc& toRun = transition(start, "RUN", 0.3f, 5);
    toRun.mCondition.mpFunction = &alwaysTrue;
    // Marks the slot at index 3, where the enter callback marks index 0, so a copy that took only
    // the first slot would show.
    toRun.mCondition.mData[3] = 9;
    // Empty and null targets drop what the descriptor held.
    transition(start, "", 0.7f, 4).mCondition.mpFunction = &alwaysTrue;
    transition(start, nullptr, 0.7f, 4);
    // An unknown name also ends up as target -1, but here the blend of 0.4 is kept.
    transition(start, "NOWHERE", 0.4f, 1);
    AnimStateDesc& run = state(desc, "RUN", "run");
    transition(run, "START", 0.25f, 3);
    // Names a node that comes later: resolved at once, so it stays null.
    state(desc, "LATER", "added_later");

    AnimStateMachineNode* machine = addStateMachine("Movement", desc);
    ASSERT_NE(machine, nullptr);
    addNoOpNode("added_later");
    EXPECT_EQ(findNode("Movement"), machine);
    // The initial state is chosen when the machine is built, but no state has been entered yet,
    // which the current state of -1 shows.
    EXPECT_EQ(machine->initialState(), 0);
    EXPECT_EQ(machine->currentState(), -1);
    EXPECT_EQ(machine->elapsed(), 0.0f);
    const std::vector<AnimState>& states = machine->states();
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].mNameHash, Kiv::Base::hashFnv1a("START"));
    EXPECT_EQ(states[0].mpNode, findNode("idle"));
    EXPECT_EQ(states[0].mEnter.mpFunction, start.mOnEnter.mpFunction);
    EXPECT_EQ(states[0].mEnter.mData[0], 7);
    EXPECT_EQ(states[0].mExit.mpFunction, nullptr);
    EXPECT_EQ(states[1].mpNode, findNode("run"));
    EXPECT_EQ(states[2].mpNode, nullptr);

    const std::vector<AnimTransition>& out = states[0].mTransitions;
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].mTarget, 1);
    EXPECT_FLOAT_EQ(out[0].mDuration, 0.3f);
    EXPECT_EQ(out[0].mEasing, 5u);
    EXPECT_EQ(out[0].mpCondition, &alwaysTrue);
    EXPECT_EQ(out[0].mData[3], 9);
    // These two were given a blend of 0.7 and an easing of 4, and both values read back as 0.
    for (int k : {1, 2}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(out[k].mTarget, -1);
        EXPECT_EQ(out[k].mDuration, 0.0f);
        EXPECT_EQ(out[k].mEasing, 0u);
    }
    // The condition survives even though the target, blend and easing do not.
    EXPECT_EQ(out[1].mpCondition, &alwaysTrue);
    EXPECT_EQ(out[3].mTarget, -1);
    EXPECT_FLOAT_EQ(out[3].mDuration, 0.4f);
    // at() throws on an empty list, so a lost transition fails the test instead of reading past
    // the end.
    EXPECT_EQ(states[1].mTransitions.at(0).mTarget, 0);
    EXPECT_TRUE(states[2].mTransitions.empty());
}

TEST_F(AnimGraphBuilderTest, AnUnknownOrMissingInitialStateGivesMinusOne)
{
    // With no states the name START cannot match, yet the node itself is still made.
    AnimStateMachineDesc none;
    none.mpInitialState = "START";
    AnimStateMachineNode* empty = addStateMachine("Empty", none);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->initialState(), -1);
    EXPECT_TRUE(empty->states().empty());

    AnimStateMachineDesc unknown;
    // The only state is START, so IDLE matches nothing. The result is -1 and not a fallback to
    // state 0.
    unknown.mpInitialState = "IDLE";
    state(unknown, "START", "idle");
    EXPECT_EQ(addStateMachine("Unknown", unknown)->initialState(), -1);

    AnimStateMachineDesc second;
    second.mpInitialState = "B";
    // Both states stand on the same node, so only the name can pick B, the second one, at index 1.
    state(second, "A", "idle");
    state(second, "B", "idle");
    EXPECT_EQ(addStateMachine("Second", second)->initialState(), 1);

    // A fresh machine starts at 0 until it is built.
    AnimStateMachineNode* bare = createStateMachineNode("Bare");
    ASSERT_NE(bare, nullptr);
    // This 0 is just the default of a new node; the machine "Empty" above shows that building
    // replaces it with -1 when no name matches.
    EXPECT_EQ(bare->initialState(), 0);
    EXPECT_EQ(bare->currentState(), -1);
}

TEST_F(AnimGraphBuilderTest, StateNamesAreResolvedPerMachine)
{
    // Both machines use the same two state names and differ only in the node of IDLE, so a state
    // looked up in the wrong machine would show as the wrong node.
    auto build = [&](const char* name, const char* idleNode) {
        AnimStateMachineDesc desc;
        desc.mpInitialState = "IDLE";
        transition(state(desc, "START", "idle"), "IDLE");
        transition(state(desc, "IDLE", idleNode), "START");
        return addStateMachine(name, desc);
    };
    AnimStateMachineNode* idle = build("Idle", "idle");
    AnimStateMachineNode* run = build("Run", "run");
    for (AnimStateMachineNode* machine : {idle, run}) {
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(machine->initialState(), 1);
        EXPECT_EQ(machine->states()[0].mTransitions[0].mTarget, 1);
        EXPECT_EQ(machine->states()[1].mTransitions[0].mTarget, 0);
    }
    EXPECT_EQ(idle->states()[1].mpNode, findNode("idle"));
    EXPECT_EQ(run->states()[1].mpNode, findNode("run"));
}

TEST_F(AnimGraphBuilderTest, ANameAddedTwiceKeepsBothAndTheProbeFindsTheFirst)
{
    AnimNoOpNode* first = addNoOpNode("twice");
    AnimNoOpNode* second = addNoOpNode("twice");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(findNode("twice"), first);
    uint32_t listed = 0;
    const uint32_t hash = Kiv::Base::hashFnv1a("twice");
    const Kiv::Base::HashPair* pairs = mpGraph->mNodes.pairs();
    // Walks the whole table because findNode stops at one match. The conditional covers the entire
    // test, so a slot adds 1 only if it is in use and holds the hash.
    for (uint32_t i = 0; i < mpGraph->mNodes.capacity(); ++i)
        listed += pairs[i].index != Kiv::Base::HashRegistry::kNone && pairs[i].key == hash ? 1 : 0;
    EXPECT_EQ(listed, 2u);
}

// Needs no current graph, hence no fixture: resizeStates works on the vector it is given.
TEST(AnimGraphBuilderStates, ResizeEmptiesShrinksAndGrowsWithDeepCopies)
{
    AnimState templateState{};
    templateState.mNameHash = 0x1234;
    templateState.mTransitions.resize(2);
    templateState.mTransitions[1].mTarget = 4;

    std::vector<AnimState> states;
    resizeStates(states, 3, templateState);
    ASSERT_EQ(states.size(), 3u);
    for (const AnimState& state : states) {
        EXPECT_EQ(state.mNameHash, 0x1234u);
        ASSERT_EQ(state.mTransitions.size(), 2u);
        EXPECT_EQ(state.mTransitions[1].mTarget, 4);
        // Different buffers show that the transitions were copied. The write of 9 below then must
        // reach neither the next state nor the template.
        EXPECT_NE(state.mTransitions.data(), templateState.mTransitions.data());
    }
    states[0].mTransitions[1].mTarget = 9;
    EXPECT_EQ(states[1].mTransitions[1].mTarget, 4);
    EXPECT_EQ(templateState.mTransitions[1].mTarget, 4);

    // Shrinking keeps the states at the front, so the 9 written above is still there. The template
    // fills new places only.
    resizeStates(states, 1, AnimState{});
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].mTransitions[1].mTarget, 9);

    resizeStates(states, 4, AnimState{});
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[3].mNameHash, 0u);
    EXPECT_TRUE(states[3].mTransitions.empty());
    EXPECT_EQ(states[0].mTransitions.size(), 2u);

    // Read before the call, to show that resizing to 0 destroys the states but keeps their memory.
    const size_t capacity = states.capacity();
    resizeStates(states, 0, templateState);
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(states.capacity(), capacity);
}

// The hero graph's shape as the hero's controller adds it: every node's
// name, kind and what it stands for, printed and compared with the listing.
TEST_F(AnimGraphBuilderTest, TheHeroGraphShapeMatchesItsListing)
{
    // Comes first because the machines below name it, and a node added later would leave their
    // states without one.
    addNoOpNode("no_op");
    auto machine = [&](const char* name, const char* node) {
        AnimStateMachineDesc desc;
        desc.mpInitialState = "START";
        transition(state(desc, "START", "no_op"), "IDLE", 0.0f, 0);
        AnimStateDesc& loop = state(desc, "IDLE", node);
        transition(loop, "START", 0.2f, 3);
        return addStateMachine(name, desc);
    };
    // The graph grows from the leaves up: these two machines stand on clips, Movement stands on
    // them, and the top machine on Movement and the alias.
    machine("Idle", "idle");
    machine("Run", "run");
    AnimStateMachineDesc movement;
    movement.mpInitialState = "IDLE";
    transition(state(movement, "IDLE", "Idle"), "RUN", 0.15f, 3);
    transition(state(movement, "RUN", "Run"), "IDLE", 0.25f, 3);
    addStateMachine("Movement", movement);
    addAliasNode("ScriptedAnim", "dummy");
    AnimStateMachineDesc top;
    top.mpInitialState = "START";
    AnimStateDesc& start = state(top, "START", "no_op");
    transition(start, "SPAWN", 0.0f, 0);
    transition(start, "MOVEMENT", 0.1f, 0);
    AnimStateDesc& spawn = state(top, "SPAWN", "no_op");
    transition(spawn, "MOVEMENT", 0.2f, 2);
    AnimStateDesc& move = state(top, "MOVEMENT", "Movement");
    transition(move, "DEAD", 0.1f, 0);
    transition(move, "SCRIPTED_ANIM", 0.2f, 2);
    AnimStateDesc& scripted = state(top, "SCRIPTED_ANIM", "ScriptedAnim");
    transition(scripted, "MOVEMENT", 0.2f, 2);
    transition(scripted, "", 0.5f, 6);
    // No node has this name, so the state is listed with "node null".
    state(top, "DEAD", "dead_pose");
    addStateMachine("TopLevelStates", top);

    // Gives the order of the listing and the names nameOf can find. A node left out here is not
    // listed, and prints as "?" where a state or alias refers to it.
    const char* names[] = {"idle", "run", "dummy", "no_op", "Idle", "Run", "Movement", "ScriptedAnim",
                           "TopLevelStates"};
    // Turns a pointer back into a name, since a printed address would differ from run to run.
    auto nameOf = [&](const AnimNode* node) -> std::string {
        if (!node)
            return "null";
        for (const char* name : names)
            if (findNode(name) == node)
                return name;
        return "?";
    };
    std::string listing;
    char line[160];
    for (const char* name : names) {
        AnimNode* node = findNode(name);
        if (auto* machineNode = dynamic_cast<AnimStateMachineNode*>(node)) {
            std::snprintf(line, sizeof line, "%s machine initial %d\n", name, int(machineNode->initialState()));
            listing += line;
            const std::vector<AnimState>& states = machineNode->states();
            for (size_t i = 0; i < states.size(); ++i) {
                // A state keeps only the hash of its name, so the listing shows eight hex digits.
                std::snprintf(line, sizeof line, "  state %zu %08x node %s\n", i, unsigned(states[i].mNameHash),
                              nameOf(states[i].mpNode).c_str());
                listing += line;
                for (const AnimTransition& transition : states[i].mTransitions) {
                    std::snprintf(line, sizeof line, "    to %d blend %.2f easing %u\n", int(transition.mTarget),
                                  double(transition.mDuration), unsigned(transition.mEasing));
                    listing += line;
                }
            }
        } else if (auto* alias = dynamic_cast<AnimAliasNode*>(node)) {
            listing += std::string(name) + " alias of " + nameOf(alias->target()) + "\n";
        } else if (dynamic_cast<AnimNoOpNode*>(node)) {
            listing += std::string(name) + " no-op\n";
        } else {
            // A node that is none of the three kinds above counts as a clip. A null pointer fails
            // each cast as well and comes out as "missing".
            listing += std::string(name) + (node ? " clip\n" : " missing\n");
        }
    }
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Client/Components/Tests/Golden/hero_graph.txt", listing), "");
}
