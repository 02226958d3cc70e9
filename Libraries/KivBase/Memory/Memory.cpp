/*
 * Routes the process's global operator new and delete into the engine's allocation pair, and holds
 * the out-of-line paths taken while a hook is installed. Plain forms go through memAlloc or
 * memAllocArray; the aligned ones call posix_memalign and report to the hook themselves. Each
 * delete form ends in std::free through memFree or memFreeArray.
 */
#include "KivBase/Memory/Memory.h"

#include <cstdlib>
#include <new>

namespace Kiv::Base {

// Constant-initialised, so both are already null when constructors of static objects allocate.
AllocHook gAllocHook = nullptr;
FreeHook gFreeHook = nullptr;

namespace MemoryDetail {

void* takeHooked(AllocHook hook, size_t bytes)
{
    void* block = std::malloc(bytes);
    hook(block, bytes, bytes);
    return block;
}

void giveBackHooked(FreeHook hook, void* block)
{
    // The hook runs before the free; afterwards another thread could receive the same address and
    // report it first.
    hook(block);
    std::free(block);
}

} // namespace MemoryDetail

} // namespace Kiv::Base

// The process's global allocation operators. A throwing operator new must not
// return null (the compiler assumes it never does), so an exhausted heap raises
// std::bad_alloc here instead of handing null to a constructor.
namespace {

void* newBlock(size_t bytes, void* (*take)(size_t))
{
    // malloc(0) may return null, which would pass for an exhausted heap, so a request for 0 bytes
    // takes 1.
    void* block = take(bytes ? bytes : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void* newAligned(size_t bytes, std::align_val_t align)
{
    void* block = nullptr;
    size_t alignment = static_cast<size_t>(align);
    // posix_memalign refuses an alignment below the pointer size: with 8-byte pointers, 4 is
    // raised to 8.
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    if (posix_memalign(&block, alignment, bytes ? bytes : 1) != 0)
        throw std::bad_alloc();
    // This block did not come through takeBlock, so the hook is called here. Unlike takeHooked, a
    // failure throws before the hook hears of it.
    if (Kiv::Base::AllocHook hook = Kiv::Base::gAllocHook)
        hook(block, bytes, bytes);
    return block;
}

} // namespace

void* operator new(size_t bytes) { return newBlock(bytes, Kiv::Base::memAlloc); }
void* operator new[](size_t bytes) { return newBlock(bytes, Kiv::Base::memAllocArray); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return Kiv::Base::memAlloc(bytes ? bytes : 1); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return Kiv::Base::memAllocArray(bytes ? bytes : 1); }
void* operator new(size_t bytes, std::align_val_t align) { return newAligned(bytes, align); }
void* operator new[](size_t bytes, std::align_val_t align) { return newAligned(bytes, align); }

void operator delete(void* block) noexcept { Kiv::Base::memFree(block); }
void operator delete[](void* block) noexcept { Kiv::Base::memFreeArray(block); }
void operator delete(void* block, size_t) noexcept { Kiv::Base::memFree(block); }
void operator delete[](void* block, size_t) noexcept { Kiv::Base::memFreeArray(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Kiv::Base::memFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Kiv::Base::memFreeArray(block); }
// std::free also takes posix_memalign blocks, so the alignment is not needed.
void operator delete(void* block, std::align_val_t) noexcept { Kiv::Base::memFree(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Kiv::Base::memFreeArray(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Kiv::Base::memFree(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Kiv::Base::memFreeArray(block); }
