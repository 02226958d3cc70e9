// The branching blocks in their four kinds of context, each traced step by
// step. A shot's branch that waits two calls: the branch block answers 0
// until the branch is done, then 1 until it is reset. A level logic's branch
// with a one-second delay, resumed frame by frame by the interpreter at the
// delay inside the branch, and a second run of it cancelled while it waits.
// A buff's branch on the bearer's "ignores damage" flag: started while the
// flag is set, recalculated after it was cleared, then stopped. An
// ability's branch: the remaining time and length of the list it would
// choose, then of the list it chose.
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

constexpr uint64_t kIgnoresDamage = 0x2000;

ScenarioTrace* gpTrace = nullptr;

// Branching blocks destroy their nested blocks in place; the memory is the
// scenario's.
class Memory {
public:
    ~Memory()
    {
        for (void* block : mBlocks)
            std::free(block);
    }
    template <class Block, class... Args>
    Block* make(Args&&... args)
    {
        void* memory = std::malloc(sizeof(Block));
        mBlocks.push_back(memory);
        return new (memory) Block(std::forward<Args>(args)...);
    }

private:
    std::vector<void*> mBlocks;
};

// A shot block that waits a number of calls, then is done.
class WaitingShotBlock : public ShotBlock {
public:
    WaitingShotBlock(const char* name, uint32_t waits) : mpName(name), mWaits(waits) {}
    void reset() override
    {
        mCalls = 0;
        gpTrace->line("    %s reset", mpName);
    }
    uint32_t execute(ShotContext&) override
    {
        const uint32_t result = mCalls++ < mWaits ? kBlockSuspend : kBlockDone;
        gpTrace->line("    %s call %u answers %u", mpName, mCalls, result);
        return result;
    }
    void cancel(ShotContext&) override { gpTrace->line("    %s cancel", mpName); }

private:
    const char* mpName;
    uint32_t mWaits;
    uint32_t mCalls = 0;
};

// A level-logic block that traces its runs and cancels.
class TracedBlock : public LevelLogicBlock {
public:
    explicit TracedBlock(const char* name) : mpName(name) {}
    uint32_t execute(LevelLogicRunContext&) override
    {
        gpTrace->line("    %s runs", mpName);
        return kBlockDone;
    }
    void cancel(LevelLogicRunContext&) override { gpTrace->line("    %s cancelled", mpName); }

private:
    const char* mpName;
};

// A buff block that traces its operations.
class TracedBuffBlock : public BuildingBlock {
public:
    explicit TracedBuffBlock(const char* name) : mpName(name) {}
    int32_t execute(EvalContext&) override
    {
        gpTrace->line("    %s execute", mpName);
        return 1;
    }
    void apply(EvalContext&) override { gpTrace->line("    %s start", mpName); }
    void remove(EvalContext&) override { gpTrace->line("    %s stop", mpName); }
    void update(EvalContext&) override { gpTrace->line("    %s recalculate", mpName); }

private:
    const char* mpName;
};

// Answers as the scenario sets it.
class Toggle : public BlockCondition {
public:
    bool evaluate(TimelineContext&) override { return mbOn; }
    bool evaluate(ShotContext&) override { return mbOn; }
    bool evaluate(LevelLogicRunContext&) override { return mbOn; }
    bool mbOn = true;
};

void runShotBranch(ScenarioTrace& trace, Memory& memory)
{
    trace.line("shot: the branch waits two calls");
    Toggle condition;
    SB_If block;
    block.mParams.mpCondition = &condition;
    block.mParams.mThen.append(memory.make<WaitingShotBlock>("then-wait", 2));
    block.mParams.mElse.append(memory.make<WaitingShotBlock>("else-wait", 0));
    ShotContext context;
    for (int call = 1; call <= 5; ++call) {
        if (call == 4)
            condition.mbOn = false; // decided already: no effect
        const uint32_t result = block.execute(context);
        trace.line("  execute %d answers %u (state %u)", call, result, block.mState);
    }
    trace.line("  reset");
    block.reset();
    const uint32_t result = block.execute(context);
    trace.line("  execute answers %u (state %u)", result, block.mState);
}

void runLevelBranch(ScenarioTrace& trace, Memory& memory, ActorScene& scene)
{
    trace.line("level logic: the branch waits one second");
    Toggle condition;
    auto* branch = memory.make<LB_If>();
    branch->mParams.mpCondition = &condition;
    branch->mParams.mThen.append(memory.make<TracedBlock>("then-first"));
    auto* delay = memory.make<LB_Delay>();
    delay->mParams.setRange(1.0f, 1.0f);
    branch->mParams.mThen.append(delay);
    branch->mParams.mThen.append(memory.make<TracedBlock>("then-last"));
    branch->mParams.mElse.append(memory.make<TracedBlock>("else"));
    BuildingBlockList list;
    list.append(memory.make<TracedBlock>("before"));
    list.append(branch);
    list.append(memory.make<TracedBlock>("after"));

    LevelLogicRunContext run;
    run.prepareFresh();
    uint32_t result = BlockList::run(list, run);
    trace.line("  first pass answers %u; cursor %u mark %u", result, run.mCursor, run.mMark);
    condition.mbOn = false; // the decision is kept in the run's frame
    for (int frame = 1; result == kBlockSuspend && frame <= 4; ++frame) {
        scene.advance(0.4f);
        run.rewind();
        result = BlockList::run(list, run);
        trace.line("  frame %d (0.4 s) answers %u; cursor %u mark %u", frame, result, run.mCursor, run.mMark);
    }

    trace.line("  a second run, cancelled while it waits");
    condition.mbOn = true;
    run.prepareFresh();
    result = BlockList::run(list, run);
    trace.line("  first pass answers %u; cursor %u mark %u", result, run.mCursor, run.mMark);
    run.rewind();
    BlockList::cancel(list, run);
    trace.line("  cancelled; cursor %u mark %u", run.mCursor, run.mMark);
    list.clear();
}

void runBuffBranch(ScenarioTrace& trace, Memory& memory, CActor* bearer)
{
    trace.line("buff: the branch follows the bearer's ignores-damage flag");
    ActorFlagsCondition condition(kIgnoresDamage);
    BB_If block;
    block.mParams.mpCondition = &condition;
    block.mParams.mThen.append(memory.make<TracedBuffBlock>("then"));
    block.mParams.mElse.append(memory.make<TracedBuffBlock>("else"));
    EvalContext context;
    context.init(bearer);
    changeWorldFlags(bearer, kIgnoresDamage, true);
    trace.line("  start with the flag set");
    block.apply(context);
    changeWorldFlags(bearer, kIgnoresDamage, false);
    trace.line("  flag cleared; recalculate");
    block.update(context);
    trace.line("  stop");
    block.remove(context);
    trace.line("  execute");
    block.execute(context);
}

void runAbilityBranch(ScenarioTrace& trace, Memory& memory)
{
    trace.line("ability: a one-second then-list, an else-list of 3 s and 1 s up to an estimate stop, then 3 s");
    Toggle condition;
    AB_If block;
    block.mParams.mpCondition = &condition;
    ValueSource one;
    one.setValue(makeFloatValue(1.0f));
    ValueSource three;
    three.setValue(makeFloatValue(3.0f));
    block.mParams.mThen.append(memory.make<AB_Time>(one));
    block.mParams.mElse.append(memory.make<AB_Time>(three));
    block.mParams.mElse.append(memory.make<AB_Time>(one));
    block.mParams.mElse.append(memory.make<AB_EstimateStop>());
    block.mParams.mElse.append(memory.make<AB_Time>(three));
    TimelineContext context;
    block.restart(context);
    const auto report = [&](const char* when) {
        bool stop = false;
        float seconds = 0.0f;
        block.estimate(context, stop, seconds);
        trace.line("  %s: remaining %g s, length %g s%s, state %u", when, double(block.timeToConsume(context)),
                   double(seconds), stop ? " (stopped)" : "", block.mState);
    };
    report("undecided, condition true");
    condition.mbOn = false;
    report("undecided, condition false");
    block.update(context);
    condition.mbOn = true;
    report("after the first update (else chosen), condition true again");
    block.reset(context);
    report("after the ability went idle");
}

} // namespace

void runBranches(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    setServer(true);
    setClient(true);
    {
        ActorScene scene({{"Knight", 0.5f, {}, {}, ""}}, Kiv::Testing::SceneRole{&registerScenarioProbe});
        CActor* knight = scene.loaded() ? scene.spawnStandard("Knight") : nullptr;
        if (!knight) {
            trace.line("world not loaded");
        } else {
            trace.setName(knight, "knight");
            Memory memory;
            runShotBranch(trace, memory);
            runLevelBranch(trace, memory, scene);
            runBuffBranch(trace, memory, knight);
            runAbilityBranch(trace, memory);
        }
    }
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
