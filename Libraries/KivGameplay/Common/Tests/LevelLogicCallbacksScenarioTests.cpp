// A level logic whose definition is built through its thunk in the
// component's arena: a start node running a behaviour list that repeats a
// 1.5 s delay and a callback three times, a timer node (interval 1 s, limit
// 2) and a custom-event node fired by hand in frames 3 and 4. The world runs
// 16 frames of 0.5 s; each frame writes one line per node, compared with
// LevelLogicCallbacksScenario.txt:
//   trigger  what made the node run: apply, custom or timer for a fresh run,
//            resume when it had suspended runs when phase 4 began ("-":
//            nothing ran)
//   result   0 while the node keeps a suspended run after the frame, 1 when
//            something ran and nothing is left suspended
//   records  its suspended runs; cursor and mark of the first ("-": none)
//   pool     records of the process pool in use by this logic
//   calls    the callbacks of its lists in this frame
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/SuspendedRunPool.h"
#include "KivGameplay/Common/Tests/LevelLogicTestSupport.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kDoorEvent = 0xd0012345;
const char* const kNodeNames[] = {"start", "timer", "custom"};
const char kCallName[] = {'R', 'T', 'C'};

std::string gCalls[3];
LevelLogicCallback* gNodes[3] = {};

uint32_t noteCall(LevelLogicRunContext&, int32_t node)
{
    gCalls[node] += kCallName[node];
    return 1;
}

LevelLogicBlock* create(uint32_t hash, const char* name, void* params)
{
    return LevelLogicBlockRegistry::create(hash, name, params);
}

LevelLogicBlock* callback(int32_t node)
{
    CallbackParams params;
    params.setCallback(&noteCall, node);
    return create(LB_Callback::kHash, "LB_Callback", &params);
}

LevelLogicBlock* delay(float seconds)
{
    DelayParams params;
    setFloatPair(params, seconds);
    return create(LB_Delay::kHash, "LB_Delay", &params);
}

void buildDoorLogic(CLevelLogic* logic)
{
    ScratchArena scope;
    ScratchArena::open(&scope, &logic->mArena);

    auto* start = createCallback<LevelLogicCallback_Start>(logic);
    RepeatParams repeat;
    repeat.mCount = makeIntValue(3);
    repeat.mBlocks.append(delay(1.5f));
    repeat.mBlocks.append(callback(0));
    BuildingBlockList group;
    group.append(create(LB_Repeat::kHash, "LB_Repeat", &repeat));
    start->mBlocks.append(create(LB_BehaviorList::kHash, "LB_BehaviorList", &group));

    auto* timer = createCallback<LevelLogicCallback_Timer>(logic, makeFloatValue(1.0f), 0u, 0u, false);
    timer->setLimit(makeIntValue(2));
    timer->mBlocks.append(callback(1));

    auto* custom = createCallback<LevelLogicCallback_Custom>(logic, kDoorEvent);
    custom->mBlocks.append(delay(1.0f));
    custom->mBlocks.append(callback(2));

    gNodes[0] = start;
    gNodes[1] = timer;
    gNodes[2] = custom;
    ScratchArena::close(&scope);
}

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

TEST(LevelLogicCallbacksScenario, RepeatTimerAndCustomNodesOverSixteenFrames)
{
    Kiv::Testing::LevelLogicFixture fixture;
    ASSERT_TRUE(fixture.ready());
    fixture.closeBuild();
    LevelLogicBlockRegistry::clear();
    LevelLogicDefinitionRegistry::clear();
    LevelLogicBlockRegistry::registerFactory(LB_BehaviorList::kHash,
                                             &makeLevelLogicBlock<LB_BehaviorList, BuildingBlockList>);
    LevelLogicBlockRegistry::registerFactory(LB_Repeat::kHash, &makeLevelLogicBlock<LB_Repeat, RepeatParams>);
    LevelLogicBlockRegistry::registerFactory(LB_Delay::kHash, &makeLevelLogicBlock<LB_Delay, DelayParams>);
    LevelLogicBlockRegistry::registerFactory(LB_Callback::kHash, &makeLevelLogicBlock<LB_Callback, CallbackParams>);
    const uint32_t definition = hashFnv1a("DoorLogic");
    LevelLogicDefinitionRegistry::registerDefinition(definition, &buildDoorLogic);

    CLevelLogic* logic = fixture.mpLogic;
    const uint32_t poolBase = SuspendedRunPool::instance().inUse();
    std::vector<std::string> lines;
    for (int frame = 1; frame <= 16; ++frame) {
        fixture.mScene.advance(0.5f);
        for (std::string& calls : gCalls)
            calls.clear();
        std::string fresh[3];
        if (frame == 1) {
            logic->start(nullptr, definition);
            ASSERT_EQ(logic->callbackCount(), 3u);
            fresh[0] = "apply";
        }
        if (frame == 3 || frame == 4) {
            LevelEventArgs args;
            logic->fire(kDoorEvent, &args);
            fresh[2] = "custom";
        }
        uint32_t before[3];
        for (int n = 0; n < 3; ++n)
            before[n] = gNodes[n]->suspendedCount();
        updateWorld();
        for (int n = 0; n < 3; ++n) {
            const LevelLogicCallback* node = gNodes[n];
            std::string trigger = fresh[n];
            if (n == 1 && !gCalls[n].empty())
                trigger = "timer";
            if (before[n] > 0)
                trigger += trigger.empty() ? "resume" : "+resume";
            const bool ran = !trigger.empty();
            std::ostringstream line;
            line << "frame " << frame << " " << kNodeNames[n] << ": trigger " << (ran ? trigger : "-") << " result "
                 << (!ran ? "-" : node->suspendedCount() ? "0" : "1") << " records " << node->suspendedCount();
            if (const SuspendedRun* record = node->firstSuspended())
                line << " cursor " << record->mContext.mCursor << " mark " << record->mContext.mMark;
            else
                line << " cursor - mark -";
            line << " pool " << SuspendedRunPool::instance().inUse() - poolBase << " calls "
                 << (gCalls[n].empty() ? "-" : gCalls[n]);
            lines.push_back(line.str());
        }
    }

    const std::string path = Kiv::Testing::sourcePath("Libraries/KivGameplay/Common/Tests/LevelLogicCallbacksScenario.txt");
    const std::vector<std::string> expected = readLines(path);
    ASSERT_FALSE(expected.empty()) << "expected text missing: " << path;
    EXPECT_EQ(lines, expected);
    for (size_t i = 0; i < lines.size() && i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;

    LevelLogicBlockRegistry::clear();
    LevelLogicDefinitionRegistry::clear();
}
