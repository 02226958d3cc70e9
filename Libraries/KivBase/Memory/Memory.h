#pragma once
// The one global allocation pair (and its array and C-buffer twins) that all
// heap memory of the engine goes through, with optional observation hooks.
#include <cstddef>

namespace Kiv::Base {

using AllocHook = void (*)(void* block, size_t requested, size_t requestedAgain);
using FreeHook = void (*)(void* block);

// Empty at start; nothing in the engine installs one. Install before the first
// allocation the hook should see, while only one thread runs.
extern AllocHook gAllocHook;
extern FreeHook gFreeHook;

void* memAlloc(size_t bytes);
void memFree(void* block);
void* memAllocArray(size_t bytes);
void memFreeArray(void* block);
void* rawAlloc(size_t bytes);
void rawFree(void* block);

} // namespace Kiv::Base
