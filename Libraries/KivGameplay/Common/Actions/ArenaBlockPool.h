#pragma once
// The process-wide pool of equal arena blocks: owners that build private
// graphs of small records (abilities, buffs, level logic, shots, evaluation
// timers) keep a linear arena over it, so creating and destroying them
// during play recycles blocks instead of going to the heap. The pool lives
// from world start to world stop and takes no lock: blocks are taken and
// given back one thread at a time.
#include "KivBase/Arena/LinearArena.h"

#include <cstddef>
#include <cstdint>

namespace Kiv::Gameplay {

// Bytes of one pooled block, its 24-byte header included.
constexpr uint32_t kArenaBlockSize = 4000;

class ArenaBlockPool {
public:
    static constexpr uint32_t kInitialCapacity = 512;
    static constexpr uint32_t kInitialBlocks = 32;

    // Makes the pool with room for 512 free blocks and 32 blocks ready.
    // False (and no pool) when memory runs out; true when one exists already.
    static bool create();
    // Frees every pooled block, the stack and the pool. Arenas over the pool
    // must have released their blocks before.
    static void destroy();
    // Null while no world runs.
    static ArenaBlockPool* instance();

    // Constructs an empty arena over the pool in the arena's place (it must
    // hold no blocks): blocks from takeBlock, at least 4,000 bytes each.
    static void initArena(Kiv::Base::LinearArena& arena);

    // The arena's grow function: a pooled block when the request fits in one
    // and one is free, otherwise a new heap block of the requested size.
    static void takeBlock(Kiv::Base::LinearArena* arena, size_t bytes);
    // The blocks' release function: puts the block back on the free stack.
    static void giveBlock(Kiv::Base::ArenaBlock* block, size_t bytes);

    uint32_t freeCount() const { return mCount; }
    uint32_t capacity() const { return mCapacity; }

private:
    ArenaBlockPool() = default;
    bool push(Kiv::Base::ArenaBlock* block);
    Kiv::Base::ArenaBlock* pop();

    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
    Kiv::Base::ArenaBlock** mpBlocks = nullptr;
};

} // namespace Kiv::Gameplay
