/*
 * Owns one heap-allocated map through a global pointer, which destroy resets to null so that a
 * later create can allocate again.
 */
#include "Client/Models/MultiplayerHelpers.h"

#include <cstdint>
#include <map>

namespace Kiv::Solvane::MultiplayerHelpers {

namespace {

// Helper name hash -> helper.
std::map<uint32_t, void*>* gpMap = nullptr;

} // namespace

void create()
{
    if (!gpMap)
        gpMap = new std::map<uint32_t, void*>();
}

void destroy()
{
    delete gpMap;
    gpMap = nullptr;
}

bool exists() { return gpMap != nullptr; }

} // namespace Kiv::Solvane::MultiplayerHelpers
