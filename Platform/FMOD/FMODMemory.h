#pragma once
// Start-up of the mixer's debug output and memory pool, and the pool's
// statistics. The pool length is a budget: the mixer counts the bytes it
// holds (file bytes of compressed samples, decoded buffers, stream buffers
// and a fixed size per object) and fails a creation past the length with
// FMOD_ERR_MEMORY.
#include "Platform/FMOD/FMODTypes.h"

namespace Kiv::Platform::FMOD {

using FMOD_MEMORY_ALLOC_CALLBACK = void* (*)(uint32_t size, FMOD_MEMORY_TYPE type, const char* sourcestr);
using FMOD_MEMORY_REALLOC_CALLBACK = void* (*)(void* ptr, uint32_t size, FMOD_MEMORY_TYPE type, const char* sourcestr);
using FMOD_MEMORY_FREE_CALLBACK = void (*)(void* ptr, FMOD_MEMORY_TYPE type, const char* sourcestr);
using FMOD_DEBUG_CALLBACK = FMOD_RESULT (*)(FMOD_DEBUG_FLAGS flags, const char* file, int line, const char* func, const char* message);

FMOD_RESULT Debug_Initialize(FMOD_DEBUG_FLAGS flags, FMOD_DEBUG_MODE mode, FMOD_DEBUG_CALLBACK callback, const char* filename);
// A null pool or a length of 0 means no budget. The length must be a
// multiple of 256.
FMOD_RESULT Memory_Initialize(void* poolmem, int32_t poollen, FMOD_MEMORY_ALLOC_CALLBACK useralloc,
    FMOD_MEMORY_REALLOC_CALLBACK userrealloc, FMOD_MEMORY_FREE_CALLBACK userfree, FMOD_MEMORY_TYPE memtypeflags);
FMOD_RESULT Memory_GetStats(int32_t* currentalloced, int32_t* maxalloced, bool blocking);

namespace Memory {
// Fixed sizes counted per object.
inline constexpr int64_t kSoundObjectBytes = 512;
inline constexpr int64_t kChannelObjectBytes = 256;
inline constexpr int64_t kGroupObjectBytes = 256;
inline constexpr int64_t kStreamBufferBytes = 16384;
// Takes `bytes` from the budget; false when that would pass the length.
bool take(int64_t bytes);
void give(int64_t bytes);
int64_t current();
// The length, 0 without a budget.
int64_t length();
} // namespace Memory

} // namespace Kiv::Platform::FMOD
