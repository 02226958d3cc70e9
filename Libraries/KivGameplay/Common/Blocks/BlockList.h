#pragma once
// Running block lists. Level-logic lists run under a resumable interpreter
// whose whole state lives in the run context (LevelLogicRunContext.h); shot
// lists run under a plain cursor. Frame thread only.
//
// An owner of a level-logic run: prepareFresh, then run. Result 1: done.
// Result 2: rewind and cancel (the run is over). Result 0: keep the context
// (it may be copied); to resume, rewind and run again; to drop it, rewind
// and cancel. A block that runs a nested list calls run (or cancel) with the
// same context from its own execute (or cancel) and hands 0 and 2 on.
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ShotBlock;
struct LevelLogicRunContext;
struct ShotContext;

class BlockList {
public:
    BlockList() = delete;

    // 1 when the list ran to its end, 0 when a block suspended the run, 2
    // when one aborted it. An empty list answers 1 at once. A run nested
    // deeper than the frame stack holds aborts (2) and is reported once.
    static uint32_t run(const BuildingBlockList& list, LevelLogicRunContext& context);
    // Cancels a suspended or aborted run of the list from its saved frame:
    // the block it stopped at and every later one. Nothing when this depth
    // holds no saved frame.
    static void cancel(const BuildingBlockList& list, LevelLogicRunContext& context);
};

class ShotBlockCursor {
public:
    // Resets every block of the list and starts at its first block.
    void begin(const BuildingBlockList* list);
    // Runs from the current block: stops at a block that answers 0 (it runs
    // again on the next call); a 2 ends the list.
    void run(ShotContext& context);
    // Cancels the current block and every later one; the list is done.
    void cancel(ShotContext& context);
    bool isDone() const { return mpCurrent == nullptr; }
    ShotBlock* current() const { return mpCurrent; }
    bool started() const { return mbStarted != 0; }

private:
    const BuildingBlockList* mpList = nullptr;
    ShotBlock* mpCurrent = nullptr;
    uint8_t mbStarted = 0;
};

} // namespace Kiv::Gameplay
