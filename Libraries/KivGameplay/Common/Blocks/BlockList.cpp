/*
 * Runs and cancels block lists. A level-logic list keeps its position in the run context's frame
 * stack: StateFrame::push makes a new frame when the cursor is at the mark and otherwise finds the
 * one an earlier pass left, and pop drops it. BlockList::run leaves its frame in place when a
 * block stops the list, so after a rewind the same pushes in the same order meet the same frames.
 * Shot lists use no frames; ShotBlockCursor holds the current block itself.
 */
#include "KivGameplay/Common/Blocks/BlockList.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace {

// A list frame: the pointer to the list's current block, then the step.
constexpr uint32_t kListState = 8;
constexpr uint32_t kListAlignment = 8;

// push calls this before it changes the context, so the logged byte is the cursor before
// alignment.
void reportOverflow(const LevelLogicRunContext& context)
{
    Kiv::Base::setErrorText("level-logic frame stack overflow");
    const uint32_t definition = context.mpOwner ? getSlotTag(context.mpOwner) : 0;
    KIV_LOG(Kiv::Base::kLogError, "Level logic 0x%08x: frame stack overflow at byte %u; the run is aborted", definition,
            unsigned(context.mCursor));
}

LevelLogicBlock* loadBlock(const uint8_t* frame)
{
    LevelLogicBlock* block;
    std::memcpy(&block, frame, sizeof(block));
    return block;
}

void storeBlock(uint8_t* frame, LevelLogicBlock* block) { std::memcpy(frame, &block, sizeof(block)); }

} // namespace

uint32_t LevelLogicBlock::execute(LevelLogicRunContext&) { return kBlockDone; }

void LevelLogicBlock::cancel(LevelLogicRunContext&) {}

uint32_t ShotBlock::execute(ShotContext&) { return kBlockDone; }

void ShotBlock::cancel(ShotContext&) {}

void ShotBlock::reset() {}

uint8_t* StateFrame::push(LevelLogicRunContext& context, uint32_t size, uint32_t alignment, bool report, bool* fresh)
{
    const uint32_t old = context.mCursor;
    // The masks need a power-of-two alignment. A list frame (size 8, alignment 8) takes (9 + 7) &
    // ~7 = 16 bytes, step byte included; from cursor 18 it starts at 24 and ends at 40, a step of
    // 22.
    const uint32_t start = (old + alignment - 1) & ~(alignment - 1);
    const uint32_t length = (size + 1 + alignment - 1) & ~(alignment - 1);
    const uint32_t top = start + length;
    if (top > LevelLogicRunContext::kFrameStackSize || top - old > 255) {
        if (report)
            reportOverflow(context);
        return nullptr;
    }
    uint8_t* frame = context.mFrames + start;
    context.mCursor = static_cast<uint16_t>(top);
    // Below the mark the state and step byte belong to an earlier pass and are kept; at the mark
    // the frame is new, so the mark rises with it.
    const bool isFresh = old == context.mMark;
    if (isFresh) {
        context.mMark = context.mCursor;
        frame[size] = static_cast<uint8_t>(top - old);
    }
    if (fresh)
        *fresh = isFresh;
    return frame;
}

void StateFrame::pop(LevelLogicRunContext& context, uint8_t* frame, uint32_t size)
{
    context.mCursor = static_cast<uint16_t>(context.mCursor - frame[size]);
    // Lowering the mark as well forgets the saved state, so the next push at this depth is fresh.
    context.mMark = context.mCursor;
}

uint32_t BlockList::run(const BuildingBlockList& list, LevelLogicRunContext& context)
{
    auto* head = static_cast<LevelLogicBlock*>(list.mpFirst);
    if (!head)
        return kBlockDone;
    bool fresh = false;
    uint8_t* frame = StateFrame::push(context, kListState, kListAlignment, true, &fresh);
    if (!frame)
        return kBlockAbort;
    LevelLogicBlock* block = head;
    if (fresh) {
        storeBlock(frame, head);
    } else {
        block = loadBlock(frame);
        if (!block) {
            block = head;
            storeBlock(frame, head);
        }
    }
    while (block) {
        const uint32_t result = block->execute(context);
        if (stopsList(result))
            return result;
        block = block->next();
        // Saved before the next block executes, so a stop inside that block needs no further write
        // and a resumed pass executes it again.
        storeBlock(frame, block);
    }
    StateFrame::pop(context, frame, kListState);
    return kBlockDone;
}

void BlockList::cancel(const BuildingBlockList& list, LevelLogicRunContext& context)
{
    if (!list.mpFirst)
        return;
    bool fresh = false;
    uint8_t* frame = StateFrame::push(context, kListState, kListAlignment, false, &fresh);
    if (!frame)
        return;
    // With nothing saved at this depth no block is cancelled; the pop below still restores cursor
    // and mark.
    if (fresh) {
        storeBlock(frame, nullptr);
    } else {
        for (LevelLogicBlock* block = loadBlock(frame); block;) {
            block->cancel(context);
            block = block->next();
            storeBlock(frame, block);
        }
    }
    StateFrame::pop(context, frame, kListState);
}

void ShotBlockCursor::begin(const BuildingBlockList* list)
{
    mpList = list;
    mpCurrent = nullptr;
    mbStarted = 0;
    if (!list)
        return;
    for (auto* block = static_cast<ShotBlock*>(list->mpFirst); block; block = block->next())
        block->reset();
    mpCurrent = static_cast<ShotBlock*>(list->mpFirst);
}

void ShotBlockCursor::run(ShotContext& context)
{
    mbStarted = 1;
    while (mpCurrent) {
        const uint32_t result = mpCurrent->execute(context);
        if (result == kBlockSuspend)
            return;
        // An abort ends the list without calling cancel on this block or the later ones.
        if (result == kBlockAbort) {
            mpCurrent = nullptr;
            return;
        }
        mpCurrent = mpCurrent->next();
    }
}

void ShotBlockCursor::cancel(ShotContext& context)
{
    while (ShotBlock* block = mpCurrent) {
        // Moves on first, so a nested cancel through this cursor would not reach the same block
        // twice.
        mpCurrent = block->next();
        block->cancel(context);
    }
}

} // namespace Kiv::Gameplay
