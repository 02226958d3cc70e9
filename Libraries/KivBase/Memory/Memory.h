#pragma once
// The one global allocation pair (and its array and C-buffer twins) that all
// heap memory of the engine goes through, with optional observation hooks.
// Blocks are exactly what the system heap returns: no header, no size, no
// statistics. An exhausted heap gives null, reported to nobody.
//
// The entry points are inline so that, with no hook installed, a call costs
// one heap call plus one test of a pointer.
#include <cstddef>
#include <cstdlib>

namespace Kiv::Base {

using AllocHook = void (*)(void* block, size_t requested, size_t requestedAgain);
using FreeHook = void (*)(void* block);

// Empty at start; nothing in the engine installs one. Install before the first
// allocation the hook should see, while only one thread runs, and keep it
// valid until the last release. Hooks must be thread-safe.
extern AllocHook gAllocHook;
extern FreeHook gFreeHook;

namespace MemoryDetail {
// The hooked paths, out of line: the allocation hook sees the block after it
// was taken (null included) and the requested size twice; the release hook
// sees the pointer (null included) before it is given back.
void* takeHooked(AllocHook hook, size_t bytes);
void giveBackHooked(FreeHook hook, void* block);

inline void* takeBlock(size_t bytes)
{
    if (AllocHook hook = gAllocHook) [[unlikely]]
        return takeHooked(hook, bytes);
    return std::malloc(bytes);
}

inline void giveBack(void* block)
{
    if (FreeHook hook = gFreeHook) [[unlikely]] {
        giveBackHooked(hook, block);
        return;
    }
    std::free(block);
}
} // namespace MemoryDetail

// Single objects (the global operator new/delete).
inline void* memAlloc(size_t bytes) { return MemoryDetail::takeBlock(bytes); }
inline void memFree(void* block) { MemoryDetail::giveBack(block); }
// Arrays (operator new[]/delete[], engine arrays, scratch buffers, arenas).
inline void* memAllocArray(size_t bytes) { return MemoryDetail::takeBlock(bytes); }
inline void memFreeArray(void* block) { MemoryDetail::giveBack(block); }
// C-style buffers.
inline void* rawAlloc(size_t bytes) { return MemoryDetail::takeBlock(bytes); }
inline void rawFree(void* block) { MemoryDetail::giveBack(block); }

} // namespace Kiv::Base
