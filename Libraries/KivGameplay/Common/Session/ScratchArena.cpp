#include "KivGameplay/Common/Session/ScratchArena.h"

#include "KivBase/Log/Log.h"

namespace Kiv::Gameplay {

namespace {

// A plain global: definitions build on the frame thread, one at a time.
ScratchArena* gCurrent = nullptr;

} // namespace

ScratchArena* ScratchArena::current() { return gCurrent; }

void ScratchArena::open(ScratchArena* scope, Kiv::Base::LinearArena* arena)
{
    if (!scope)
        return;
    scope->mpArena = arena;
    gCurrent = scope;
}

void ScratchArena::close(ScratchArena*) { gCurrent = nullptr; }

void* ScratchArena::allocateWithoutScope()
{
    KIV_LOG(Kiv::Base::kLogError, "ScratchArena::allocate outside a definition build");
    return nullptr;
}

void* ScratchArena::reportNoBlock(uint32_t size)
{
    KIV_LOG(Kiv::Base::kLogError, "ScratchArena::allocate: the arena supplied no block for %u bytes", size);
    return nullptr;
}

} // namespace Kiv::Gameplay
