/*
 * Links commands into chains, dissolves nested command lists into a flat chain, and keeps a small
 * locked table of results. A command carries its own links, so it can sit in one chain at a time;
 * nothing here allocates or frees.
 */
#include "KivRasterizer/Frame/RenderCommand.h"

namespace Kiv::Rasterizer {

void CommandChain::pushFront(RenderCommand* command) { insertAfter(nullptr, command); }

void CommandChain::pushBack(RenderCommand* command) { insertAfter(mpTail, command); }

void CommandChain::insertAfter(RenderCommand* position, RenderCommand* command)
{
    // A null position makes the old head the follower. On an empty chain both neighbours are null
    // and the command becomes head and tail.
    RenderCommand* next = position ? position->mpNext : mpHead;
    command->mpPrevious = position;
    command->mpNext = next;
    if (position)
        position->mpNext = command;
    else
        mpHead = command;
    if (next)
        next->mpPrevious = command;
    else
        mpTail = command;
    ++mCount;
}

void CommandChain::unlink(RenderCommand* command)
{
    if (command->mpPrevious)
        command->mpPrevious->mpNext = command->mpNext;
    else
        mpHead = command->mpNext;
    if (command->mpNext)
        command->mpNext->mpPrevious = command->mpPrevious;
    else
        mpTail = command->mpPrevious;
    command->mpNext = nullptr;
    command->mpPrevious = nullptr;
    --mCount;
}

RenderCommand* CommandList::flattenInto(CommandChain& destination, RenderCommand* position)
{
    // Saved before the clear, which drops only the list's own pointers; the children stay linked
    // to each other and are walked from here.
    RenderCommand* child = mChildren.mpHead;
    mChildren.clear();
    while (child) {
        RenderCommand* next = child->next();
        if (CommandList* nested = child->asCommandList()) {
            position = nested->flattenInto(destination, position);
        } else {
            destination.insertAfter(position, child);
            position = child;
        }
        child = next;
    }
    return position;
}

FrameResultCache::Entry* FrameResultCache::findEntry(const void* key)
{
    for (uint32_t i = 0; i < mCount; ++i) {
        if (mEntries[i].mpKey == key)
            return &mEntries[i];
    }
    return nullptr;
}

bool FrameResultCache::find(const void* key, uint64_t& value)
{
    SpinLockScope hold(mLock);
    if (Entry* entry = findEntry(key)) {
        value = entry->mValue;
        return true;
    }
    // A miss claims the key with 0, so the next find answers true with 0 until store replaces it.
    // Once the table is full, an unknown key keeps answering false.
    if (mCount < kCapacity)
        mEntries[mCount++] = {key, 0};
    return false;
}

void FrameResultCache::store(const void* key, uint64_t value)
{
    SpinLockScope hold(mLock);
    if (Entry* entry = findEntry(key)) {
        entry->mValue = value;
        return;
    }
    if (mCount < kCapacity)
        mEntries[mCount++] = {key, value};
}

void FrameResultCache::clear()
{
    SpinLockScope hold(mLock);
    // Old entries stay in the array, but findEntry stops at mCount and no longer sees them.
    mCount = 0;
}

} // namespace Kiv::Rasterizer
