#pragma once
// The blocks of level-logic lists ("LB_" names). execute answers 1 when the
// block is done and its list goes on, 0 when it suspends the run (it runs
// again when the run resumes) and 2 when it aborts the run (its owner then
// cancels it); any other value counts as done. A block that keeps state
// across a suspension derives from LevelLogicStateBlock, which keeps that
// state in the run's frame stack instead of in the block, so one block
// serves any number of runs.
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>
#include <new>
#include <type_traits>

namespace Kiv::Gameplay {

constexpr uint32_t kBlockDone = 1;
constexpr uint32_t kBlockSuspend = 0;
constexpr uint32_t kBlockAbort = 2;

// Whether a block's result stops its list (0 suspend, 2 abort).
inline bool stopsList(uint32_t result) { return (result & ~2u) == 0; }

class LevelLogicBlock : public BuildingBlock {
public:
    using BuildingBlock::execute;

    // Called once by the block's factory right after construction.
    virtual void init() {}
    // The base is done at once.
    virtual uint32_t execute(LevelLogicRunContext& context);
    // The run this block suspended or aborted is over; the base does
    // nothing.
    virtual void cancel(LevelLogicRunContext& context);

    LevelLogicBlock* next() const { return static_cast<LevelLogicBlock*>(mpNext); }
};

// The frame of a stateful block's state in the run's frame stack.
struct StateFrame {
    // Places a frame of `size` bytes aligned to `alignment` at the cursor and
    // raises the cursor past it. fresh is set when no earlier pass saved the
    // frame (the caller then writes the initial state). Null, the context
    // untouched, when the frame would pass the end of the stack or its step
    // would not fit a byte; `report` then records the overflow.
    static uint8_t* push(LevelLogicRunContext& context, uint32_t size, uint32_t alignment, bool report,
                         bool* fresh);
    // Lowers the cursor by the frame's step byte (at frame + size); the mark
    // follows it.
    static void pop(LevelLogicRunContext& context, uint8_t* frame, uint32_t size);
};

template <class State>
class LevelLogicStateBlock : public LevelLogicBlock {
    static_assert(std::is_trivially_copyable_v<State> && alignof(State) <= 8,
                  "a block state is copied with its run context");

public:
    uint32_t execute(LevelLogicRunContext& context) final
    {
        bool fresh = false;
        uint8_t* frame = StateFrame::push(context, sizeof(State), alignof(State), true, &fresh);
        if (!frame)
            return kBlockAbort;
        if (fresh)
            new (frame) State(initialState());
        const uint32_t result = executeWithState(context, *std::launder(reinterpret_cast<State*>(frame)));
        if (stopsList(result))
            return result;
        StateFrame::pop(context, frame, sizeof(State));
        return result;
    }

    void cancel(LevelLogicRunContext& context) final
    {
        uint8_t* frame = nullptr;
        if (context.mCursor == context.mMark ||
            !(frame = StateFrame::push(context, sizeof(State), alignof(State), false, nullptr))) {
            cancelWithState(context, nullptr);
            return;
        }
        cancelWithState(context, std::launder(reinterpret_cast<State*>(frame)));
        StateFrame::pop(context, frame, sizeof(State));
    }

protected:
    // The state a fresh run starts with.
    virtual State initialState() const { return State{}; }
    virtual uint32_t executeWithState(LevelLogicRunContext& context, State& state) = 0;
    // state is null when the block never started in this run.
    virtual void cancelWithState(LevelLogicRunContext& context, State* state) { (void)context, (void)state; }
};

} // namespace Kiv::Gameplay

