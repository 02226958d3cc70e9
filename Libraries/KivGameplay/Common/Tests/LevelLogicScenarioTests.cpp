// A level logic built the way content builds one: its blocks are registered
// by name, its definition's build thunk opens the scratch arena on the
// component's own arena and creates the blocks through the registry, and its
// run is started, resumed and finally cancelled over five world frames of a
// fake clock. Each frame writes one line, compared with
// LevelLogicScenario.txt.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Plays one block list frame by frame through a single run context and records what happens as
// text. Each block appends a token with a leading space here, and the frame loop joins them with
// the result, the cursor and the mark into a line. The loop empties it before each frame, so a
// line holds only that frame's calls.
std::string gFrameTrace;

// Each block keeps its parameters as a member of its own, so the local records in buildScenario
// are needed only until the block is made.
struct TraceParams {
    uint32_t mId = 0;
};

struct WaitParams {
    float mSeconds = 0.0f;
};

struct NestedParams {
    BuildingBlockList mBlocks;
};

class LB_TestTrace : public LevelLogicBlock {
public:
    uint32_t execute(LevelLogicRunContext&) override
    {
        gFrameTrace += " T" + std::to_string(mParams.mId);
        return kBlockDone;
    }
    void cancel(LevelLogicRunContext&) override { gFrameTrace += " cancelT" + std::to_string(mParams.mId); }
    TraceParams mParams;
};

// Waits for its time on the world frames' game delta; -1 means not started.
class LB_TestWait : public LevelLogicStateBlock<float> {
public:
    WaitParams mParams;

protected:
    // A real elapsed time is never negative, so this can't be mistaken for a wait that has
    // started.
    float initialState() const override { return -1.0f; }
    uint32_t executeWithState(LevelLogicRunContext&, float& elapsed) override
    {
        // The first call already counts the current frame. With frames of 0.5 and a wait of 1.0,
        // it suspends at 0.5 and is done at 1.0 in the next frame.
        elapsed = elapsed < 0.0f ? getFrameDelta() : elapsed + getFrameDelta();
        // Written in tenths and cut to a whole number: 0.5 gives W5, 1.0 gives W10.
        gFrameTrace += " W" + std::to_string(int(elapsed * 10.0f));
        return elapsed >= mParams.mSeconds ? kBlockDone : kBlockSuspend;
    }
    void cancelWithState(LevelLogicRunContext&, float* elapsed) override
    {
        // The pointer is null when there is no state to hand over, which is written as "-".
        gFrameTrace += elapsed ? " cancelW" + std::to_string(int(*elapsed * 10.0f)) : " cancelW-";
    }
};

class LB_TestNested : public LevelLogicBlock {
public:
    uint32_t execute(LevelLogicRunContext& context) override
    {
        // The inner list runs on the same context as the outer one, so both share its cursor and
        // mark.
        const uint32_t result = BlockList::run(mParams.mBlocks, context);
        // A result that stops the inner list is passed on unchanged and so stops the outer list
        // too; anything else counts as this block being done.
        return stopsList(result) ? result : kBlockDone;
    }
    void cancel(LevelLogicRunContext& context) override { BlockList::cancel(mParams.mBlocks, context); }
    NestedParams mParams;
};

// The definition's blocks, kept per component by the test (the component
// keeps only the memory).
BuildingBlockList gScenarioBlocks;

LevelLogicBlock* create(const char* name, void* params)
{
    return LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// The build thunk that LevelLogicDefinitionRegistry::build calls. It appends to the global list,
// which therefore has to be empty before each build.
void buildScenario(CLevelLogic* component)
{
    ScratchArena scope;
    ScratchArena::open(&scope, &component->mArena);
    TraceParams first{1};
    gScenarioBlocks.append(create("LB_TestTrace", &first));
    WaitParams second{1.0f};
    gScenarioBlocks.append(create("LB_TestWait", &second));
    // The inner list is filled before the nested block is made, because the block takes its
    // parameters from this record at creation.
    NestedParams nested;
    TraceParams inner{2};
    nested.mBlocks.append(create("LB_TestTrace", &inner));
    WaitParams innerWait{1.0f};
    nested.mBlocks.append(create("LB_TestWait", &innerWait));
    gScenarioBlocks.append(create("LB_TestNested", &nested));
    // A block nobody registered is left out.
    gScenarioBlocks.append(create("LB_NotRegistered", nullptr));
    TraceParams last{3};
    gScenarioBlocks.append(create("LB_TestTrace", &last));
    ScratchArena::close(&scope);
}

// Links the thunk to its name during static initialisation; registerAll() in the test then puts it
// into the registry.
LevelLogicDefinitionLink gScenarioDefinition("TestScenarioLogic", &buildScenario);

// Skips blank lines and lines that start with '#'. A file that can't be opened gives an empty
// vector, which the test reports as missing text.
std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

} // namespace

TEST(LevelLogicScenario, RunResumeRestartAndCancelOverFiveFrames)
{
    Kiv::Testing::ActorScene scene{{}};
    ASSERT_TRUE(scene.loaded());
    LevelLogicBlockRegistry::clear();
    // The registries are global, so entries from elsewhere are dropped first. This has to come
    // before registerAll(), or the scenario's definition would be cleared as well.
    LevelLogicDefinitionRegistry::clear();
    LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_TestTrace"), &makeLevelLogicBlock<LB_TestTrace, TraceParams>);
    LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_TestWait"), &makeLevelLogicBlock<LB_TestWait, WaitParams>);
    LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_TestNested"),
                                             &makeLevelLogicBlock<LB_TestNested, NestedParams>);
    LevelLogicDefinitionRegistry::registerAll();

    auto* logic = static_cast<CLevelLogic*>(spawnComponent(CLevelLogic::sTypeIndex, nullptr));
    ASSERT_NE(logic, nullptr);
    // Builds without start(), so no events are raised and the test alone decides when the blocks
    // run.
    LevelLogicDefinitionRegistry::build(logic, hashFnv1a("TestScenarioLogic"));
    // Five blocks are appended, but the unregistered one adds nothing. The two inside the nested
    // block belong to its own list and aren't counted.
    ASSERT_EQ(gScenarioBlocks.mCount, 4u);
    EXPECT_NE(logic->mArena.currentBlock(), nullptr);

    // One context serves all frames, since a suspended run has to find its state again when it is
    // resumed.
    auto context = std::make_unique<LevelLogicRunContext>();
    context->mpOwner = logic;
    std::vector<std::string> lines;
    bool suspended = false;
    // At 0.5 per frame, the outer wait starts in frame 1 and ends in frame 2, where the nested
    // wait starts; that one ends in frame 3 and completes the run. Frame 4 therefore starts afresh
    // and suspends, which leaves frame 5 a run to cancel.
    for (int frame = 1; frame <= 5; ++frame) {
        // Advanced before the blocks run, because the waits add up the delta of the current frame.
        scene.advance(0.5f);
        gFrameTrace.clear();
        std::string what;
        uint32_t result = 0;
        if (frame == 5) {
            // The logic stops: its suspended run is cancelled.
            what = "cancel";
            // Cancelling walks the list from its beginning, as a resume does, so the context is
            // rewound first.
            context->rewind();
            BlockList::cancel(gScenarioBlocks, *context);
            suspended = false;
        } else {
            if (suspended) {
                what = "resume";
                context->rewind();
            } else {
                what = "start";
                context->prepareFresh();
            }
            result = BlockList::run(gScenarioBlocks, *context);
            // An aborted run is cancelled in the same frame and doesn't count as suspended, so the
            // next frame would start afresh.
            if (result == kBlockAbort) {
                context->rewind();
                BlockList::cancel(gScenarioBlocks, *context);
            }
            suspended = result == kBlockSuspend;
        }
        std::ostringstream line;
        line << "frame " << frame << " " << what << ": result " << (frame == 5 ? std::string("-") : std::to_string(result))
             << " cursor " << context->mCursor << " mark " << context->mMark << " |" << gFrameTrace;
        lines.push_back(line.str());
    }

    const std::string path = Kiv::Testing::sourcePath("Libraries/KivGameplay/Common/Tests/LevelLogicScenario.txt");
    const std::vector<std::string> expected = readLines(path);
    ASSERT_FALSE(expected.empty()) << "expected text missing: " << path;
    EXPECT_EQ(lines, expected);

    // The blocks live in the component's arena, so the global list lets go of them before the
    // component is freed.
    gScenarioBlocks.clear();
    freeComponentNow(logic);
    LevelLogicBlockRegistry::clear();
    LevelLogicDefinitionRegistry::clear();
}
