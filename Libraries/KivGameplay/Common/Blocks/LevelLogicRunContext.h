#pragma once
// The whole state of one run of a level-logic block list. The interpreter
// keeps nothing of its own: a run that suspends leaves its position in the
// frame stack, so saving a run is copying this record (and of the frame
// stack only the first `mMark` bytes).
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Session/ActorSelection.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct LevelLogicRunContext {
    static constexpr uint32_t kFrameStackSize = 260;

    // Fresh run: cursor and mark 0 (the frames are left as they are).
    void prepareFresh()
    {
        mCursor = 0;
        mMark = 0;
    }
    // Before a resume or a cancel: back to the outermost frame, keeping what
    // the earlier pass saved.
    void rewind() { mCursor = 0; }

    CLevelLogic* mpOwner = nullptr;
    LevelEventArgs mArgs;
    ActorSelection mSelection;
    // Top of the frame stack, in bytes from its start.
    uint16_t mCursor = 0;
    // Top of the frames an earlier, suspended pass saved.
    uint16_t mMark = 0;
    // One frame per active nesting level: an element's state, then a step
    // byte (how far the frame raised the cursor, alignment gap included).
    alignas(8) uint8_t mFrames[kFrameStackSize] = {};
};

} // namespace Kiv::Gameplay
