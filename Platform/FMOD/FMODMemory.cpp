/*
 * Counts the mixer's bytes against a budget with three atomics: bytes held, their peak, and the
 * length, where 0 means no limit. Memory_Initialize keeps only the pool's length, not its address,
 * and take and give then count without a lock.
 */
#include "Platform/FMOD/FMODMemory.h"

#include "Platform/FMOD/FMODHost.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace Kiv::Platform::FMOD {

namespace {

std::atomic<int64_t> sCurrent{0};
std::atomic<int64_t> sPeak{0};
std::atomic<int64_t> sLength{0};

} // namespace

FMOD_RESULT Debug_Initialize(FMOD_DEBUG_FLAGS flags, FMOD_DEBUG_MODE mode, FMOD_DEBUG_CALLBACK, const char*)
{
    FMODHost::recordCall("Debug_Initialize flags=" + std::to_string(flags) + " mode=" + std::to_string(mode));
    return FMOD_OK;
}

FMOD_RESULT Memory_Initialize(void* poolmem, int32_t poollen, FMOD_MEMORY_ALLOC_CALLBACK, FMOD_MEMORY_REALLOC_CALLBACK,
    FMOD_MEMORY_FREE_CALLBACK, FMOD_MEMORY_TYPE)
{
    FMODHost::recordCall("Memory_Initialize length=" + std::to_string(poollen));
    // 1024 passes and 1000 fails, since 1000 % 256 is 232. A refused call is still recorded but
    // leaves the old length in force.
    if (poollen < 0 || poollen % 256 != 0)
        return FMOD_ERR_INVALID_PARAM;
    sLength.store(poolmem ? poollen : 0);
    return FMOD_OK;
}

FMOD_RESULT Memory_GetStats(int32_t* currentalloced, int32_t* maxalloced, bool)
{
    const int64_t current = sCurrent.load();
    const int64_t peak = sPeak.load();
    if (currentalloced)
        *currentalloced = int32_t(std::min<int64_t>(current, INT32_MAX));
    if (maxalloced)
        *maxalloced = int32_t(std::min<int64_t>(peak, INT32_MAX));
    return FMOD_OK;
}

namespace Memory {

bool take(int64_t bytes)
{
    const int64_t limit = sLength.load();
    int64_t now = sCurrent.load();
    for (;;) {
        // Filling the budget exactly is allowed: with a length of 1024 and 900 held, 124 bytes fit
        // and 125 do not. A failed exchange reloads now, so the test runs again on the fresh
        // total.
        if (limit > 0 && now + bytes > limit)
            return false;
        if (sCurrent.compare_exchange_weak(now, now + bytes))
            break;
    }
    int64_t peak = sPeak.load();
    // After the exchange now still holds the total before this call, so now + bytes is the new
    // one. The loop gives up once another thread has stored a peak at least as high.
    while (now + bytes > peak && !sPeak.compare_exchange_weak(peak, now + bytes)) {
    }
    return true;
}

void give(int64_t bytes)
{
    sCurrent.fetch_sub(bytes);
}

int64_t current()
{
    return sCurrent.load();
}

int64_t length()
{
    return sLength.load();
}

} // namespace Memory

} // namespace Kiv::Platform::FMOD
