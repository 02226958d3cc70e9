#pragma once
// The one current arena while a content definition builds: the builder opens
// a scope over its owner's linear arena, and every factory it calls
// allocates through the current scope, so none of them needs an arena
// argument. Nothing is freed through the scope; the owner releases its whole
// arena when it dies. Scopes do not nest, and one build runs at a time.
#include "KivBase/Arena/LinearArena.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ScratchArena {
public:
    // The open scope record, or null while no build runs.
    static ScratchArena* current();
    // Points the caller's scope record at the arena and makes it current
    // (replacing any scope open before, which is not saved).
    static void open(ScratchArena* scope, Kiv::Base::LinearArena* arena);
    // No scope is current afterwards.
    static void close(ScratchArena* scope);
    // `size` bytes aligned to `alignment` (a power of two) from the scope's
    // arena: on the head block when the request fits there, else from a
    // block the arena takes or grows. Null, with one Error line, without a
    // scope or when the arena supplies no block.
    static void* allocate(ScratchArena* scope, uint32_t size, uint32_t alignment)
    {
        if (!scope || !scope->mpArena) [[unlikely]]
            return allocateWithoutScope();
        if (void* memory = scope->mpArena->allocate(size, alignment)) [[likely]]
            return memory;
        return reportNoBlock(size);
    }

    Kiv::Base::LinearArena* mpArena;

private:
    static void* allocateWithoutScope();
    static void* reportNoBlock(uint32_t size);
};

} // namespace Kiv::Gameplay
