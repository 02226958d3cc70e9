/*
 * Keeps one heap-allocated cell behind a file-local pointer; a pointer taken from get must not be
 * used after destroy.
 */
#include "Common/Helpers/RunCounter.h"

namespace Kiv::Solvane::RunCounter {

namespace {

uint32_t* gpCounter = nullptr;

} // namespace

void create()
{
    if (!gpCounter)
        gpCounter = new uint32_t(0);
}

void destroy()
{
    delete gpCounter;
    gpCounter = nullptr;
}

uint32_t* get() { return gpCounter; }

} // namespace Kiv::Solvane::RunCounter
