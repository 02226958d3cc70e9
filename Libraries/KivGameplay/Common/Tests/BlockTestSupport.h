/*
 * Gives tests blocks whose answers are fixed beforehand, so that the order in which blocks run,
 * suspend and are cancelled can be read back as plain strings. Every block holds a reference to a
 * trace the test owns, and lines from several blocks therefore fall into one sequence. A test
 * makes its blocks through BlockKeeper, links the raw pointers into lists and compares the trace
 * afterwards. Both the trace and the keeper have to outlive the lists that use them.
 */
#pragma once
// Level-logic and shot blocks for tests of the block runtime: each writes a
// line to a shared trace when it runs or is cancelled and answers a scripted
// sequence of results (1 once the script is used up).
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

using Trace = std::vector<std::string>;

class ScriptedBlock : public Kiv::Gameplay::LevelLogicBlock {
public:
    // Results are taken from the front, one per run: {0, 2} answers 0, then 2, then 1 on every
    // later run.
    ScriptedBlock(std::string name, Trace& trace, std::deque<uint32_t> results = {})
        : mName(std::move(name)), mTrace(trace), mResults(std::move(results))
    {
    }
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext&) override
    {
        // Logged before the script is looked at, so runs after the last scripted result show up as
        // well.
        mTrace.push_back(mName + " run");
        if (mResults.empty())
            return 1;
        const uint32_t result = mResults.front();
        mResults.pop_front();
        return result;
    }
    void cancel(Kiv::Gameplay::LevelLogicRunContext&) override { mTrace.push_back(mName + " cancel"); }

private:
    std::string mName;
    Trace& mTrace;
    std::deque<uint32_t> mResults;
};

// Runs a nested list and hands its 0 and 2 on.
class NestedBlock : public Kiv::Gameplay::LevelLogicBlock {
public:
    NestedBlock(std::string name, Trace& trace) : mName(std::move(name)), mTrace(trace) {}
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override
    {
        mTrace.push_back(mName + " run");
        const uint32_t result = Kiv::Gameplay::BlockList::run(mInner, context);
        // Any result that does not stop a list becomes 1, so the outer list never sees other
        // values of the inner one.
        return Kiv::Gameplay::stopsList(result) ? result : 1;
    }
    void cancel(Kiv::Gameplay::LevelLogicRunContext& context) override
    {
        // The block's own line comes before those of its inner blocks, so a cancelled nest reads
        // from the outside in.
        mTrace.push_back(mName + " cancel");
        Kiv::Gameplay::BlockList::cancel(mInner, context);
    }

    // Public so that a test can link blocks into it after construction.
    Kiv::Gameplay::BuildingBlockList mInner;

private:
    std::string mName;
    Trace& mTrace;
};

// Suspends until it has run `passes` times, counting in its state frame.
template <class State>
class CountingBlock : public Kiv::Gameplay::LevelLogicStateBlock<State> {
public:
    CountingBlock(std::string name, Trace& trace, State initial, int passes)
        : mName(std::move(name)), mTrace(trace), mInitial(initial), mPasses(passes)
    {
    }

protected:
    State initialState() const override { return mInitial; }
    uint32_t executeWithState(Kiv::Gameplay::LevelLogicRunContext&, State& state) override
    {
        // A state equal to the initial value marks the first run, and counting then starts from 0.
        // With initial 7 and 3 passes the trace shows pass 1, 2 and 3, and the results are 0, 0,
        // 1. The initial value must not be one of the counts 1 to passes - 1: with initial 2 the
        // third run would start over at pass 1.
        if (state == mInitial)
            state = 0;
        state = static_cast<State>(state + 1);
        mTrace.push_back(mName + " pass " + std::to_string(int(state)));
        return int(state) < mPasses ? 0 : 1;
    }
    void cancelWithState(Kiv::Gameplay::LevelLogicRunContext&, State* state) override
    {
        // A null state means there is no frame to read a count from, which the trace shows as
        // "unstarted".
        mTrace.push_back(mName + (state ? " cancel at " + std::to_string(int(*state)) : " cancel unstarted"));
    }

private:
    std::string mName;
    Trace& mTrace;
    State mInitial;
    int mPasses;
};

class ScriptedShotBlock : public Kiv::Gameplay::ShotBlock {
public:
    ScriptedShotBlock(std::string name, Trace& trace, std::deque<uint32_t> results = {})
        : mName(std::move(name)), mTrace(trace), mResults(std::move(results))
    {
    }
    uint32_t execute(Kiv::Gameplay::ShotContext&) override
    {
        mTrace.push_back(mName + " run");
        if (mResults.empty())
            return 1;
        const uint32_t result = mResults.front();
        mResults.pop_front();
        return result;
    }
    void cancel(Kiv::Gameplay::ShotContext&) override { mTrace.push_back(mName + " cancel"); }
    // Only logs: scripted results already taken are not put back.
    void reset() override { mTrace.push_back(mName + " reset"); }

private:
    std::string mName;
    Trace& mTrace;
    std::deque<uint32_t> mResults;
};

// Owns test blocks (lists only link them).
class BlockKeeper {
public:
    template <class Block, class... Args>
    Block* make(Args&&... args)
    {
        auto block = std::make_unique<Block>(std::forward<Args>(args)...);
        // Taken before the move, which empties `block`. The pointer stays good while the keeper
        // lives, because growth of the vector moves the owning pointers and not the blocks.
        Block* raw = block.get();
        mBlocks.push_back(std::move(block));
        return raw;
    }

private:
    std::vector<std::unique_ptr<Kiv::Gameplay::BuildingBlock>> mBlocks;
};

} // namespace Kiv::Testing
