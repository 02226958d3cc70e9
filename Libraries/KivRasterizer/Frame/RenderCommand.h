#pragma once
// The entries of the render frame's chains: the abstract render command,
// the doubly linked chain that a frame or a command list owns, the command
// list (a command holding a chain of its own) and the per-frame result
// cache the geometry engines share.
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/SpinLock.h"

#include <cstdint>

namespace Kiv::Rasterizer {

class CommandList;
class FrameListener;
class RenderFrame;
class RenderTask;
class TargetTask;

// Every entry of a chain. Entries live in the frame arenas and are never
// freed one by one; producers build them anywhere (usually on their stack)
// and the frame keeps clones.
class RenderCommand {
public:
    RenderCommand() = default;
    // A copy is not linked anywhere.
    RenderCommand(const RenderCommand&) : mpNext(nullptr), mpPrevious(nullptr) {}
    RenderCommand& operator=(const RenderCommand&) = delete;
    virtual ~RenderCommand() = default;

    // Resets the object; nothing is freed.
    virtual void destroy() {}
    // A copy of this command in the recording half of the pair.
    virtual RenderCommand* clone(FrameArenas& arenas) const = 0;
    // Hands the command's items to the listener (all listeners when null).
    virtual void evaluate(RenderFrame& frame, FrameListener* listener)
    {
        (void)frame;
        (void)listener;
    }
    virtual void prepare() {}
    virtual void begin() {}
    virtual void end() {}
    virtual void execute() = 0;
    virtual CommandList* asCommandList() { return nullptr; }
    virtual TargetTask* asTargetTask() { return nullptr; }

    RenderCommand* next() const { return mpNext; }
    RenderCommand* previous() const { return mpPrevious; }

private:
    friend struct CommandChain;
    RenderCommand* mpNext = nullptr;
    RenderCommand* mpPrevious = nullptr;
};

// A doubly linked chain of commands with its count.
struct CommandChain {
    void pushFront(RenderCommand* command);
    void pushBack(RenderCommand* command);
    void push(RenderCommand* command, bool atFront)
    {
        if (atFront)
            pushFront(command);
        else
            pushBack(command);
    }
    // Links the command directly after position; a null position is the front.
    void insertAfter(RenderCommand* position, RenderCommand* command);
    void unlink(RenderCommand* command);
    void clear()
    {
        mpHead = nullptr;
        mpTail = nullptr;
        mCount = 0;
    }
    bool empty() const { return mpHead == nullptr; }

    RenderCommand* mpHead = nullptr;
    RenderCommand* mpTail = nullptr;
    uint32_t mCount = 0;
};

// A command holding a chain: the list producers record into, or a list
// nested in another list. Its own slots do nothing; prepare flattens it away.
class CommandList : public RenderCommand {
public:
    explicit CommandList(FrameArenas* arenas) : mpArenas(arenas) {}
    // Shallow: links and the child chain.
    CommandList(const CommandList& other) : RenderCommand(other), mChildren(other.mChildren), mpArenas(other.mpArenas)
    {
    }

    void destroy() override { mChildren.clear(); }
    RenderCommand* clone(FrameArenas& arenas) const override { return arenas.allocateCopy(*this); }
    void execute() override {}
    CommandList* asCommandList() override { return this; }

    // Moves the children, in order, out of this list into destination after
    // position: nested lists are flattened in place, every other child
    // becomes the new position. Answers the last position.
    RenderCommand* flattenInto(CommandChain& destination, RenderCommand* position);

    CommandChain& children() { return mChildren; }
    FrameArenas* arenas() const { return mpArenas; }

private:
    CommandChain mChildren;
    FrameArenas* mpArenas;
};

// A per-frame result per key, computed once (for instance one bone palette
// per skeleton). Emptied by every prepare.
class FrameResultCache {
public:
    static constexpr uint32_t kCapacity = 1024;

    // True with the stored value for a known key. A new key is recorded
    // with 0 while there is room, and the answer is false: not computed yet.
    bool find(const void* key, uint64_t& value);
    // Stores the value under the key, adding the key while there is room.
    void store(const void* key, uint64_t value);
    void clear();
    uint32_t count() const { return mCount; }

private:
    struct Entry {
        const void* mpKey;
        uint64_t mValue;
    };
    Entry* findEntry(const void* key);

    SpinLock mLock;
    Entry mEntries[kCapacity] = {};
    uint32_t mCount = 0;
};

} // namespace Kiv::Rasterizer
