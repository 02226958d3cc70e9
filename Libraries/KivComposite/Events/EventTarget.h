#pragma once
// The first base of every scene-graph node: a list of listeners and an event
// parent to which unhandled events bubble. Frame thread only; no lock.
#include "KivBase/Containers/Array.h"
#include "KivComposite/Events/EventHandler.h"

#include <cstdint>

namespace Kiv::Composite {

class Event;

struct ListenerEntry {
    // Empty marks an entry that was removed and waits for compaction.
    EventHandler mHandler;
    uint64_t mUserValue;
    uint32_t mEventId;
    // 1 for the plain-function form, 0 for the member form; dispatch does
    // not read it.
    uint8_t mKind;
};

class EventTarget {
public:
    EventTarget() = default;
    virtual ~EventTarget() = default;
    EventTarget(const EventTarget&) = delete;
    EventTarget& operator=(const EventTarget&) = delete;

    // Three constant queries that keep their places for the classes built
    // on this one; nothing reads them.
    virtual bool isNativeTarget() const { return false; }
    virtual bool acceptsEvents() const { return true; }
    virtual bool passesEventsOn() const { return true; }

    // Appends one entry; the same handler registered twice is called twice.
    // Inline: the entry is built where the handler is, which spares a copy
    // of the handler through the stack per listener.
    void addListener(uint32_t eventId, EventHandler handler, uint64_t userValue = 0)
    {
        // A node that listens at all mostly takes a few listeners at once:
        // room for four from the first spares the regrowth of the second and
        // third.
        if (mListeners.capacity() == 0)
            mListeners.reserve(kFirstListenerRoom);
        mListeners.add(ListenerEntry{handler, userValue, eventId, handler.kind()});
    }
    // Clears the handler of every entry with that id; the entries stay until
    // the next dispatch on this target compacts them. Safe during a dispatch.
    void removeListeners(uint32_t eventId);
    // The same for the entries of that id whose member-form object is
    // object; the other listeners of the id stay.
    void removeListeners(uint32_t eventId, const void* object);
    // Clears the handler of every entry.
    void clearListeners();
    // Drops the removed entries now, unless a dispatch on this target is
    // running (that one compacts when it ends).
    void compactRemoved();
    // Hands the event to the matching listeners, most recent first, and, when
    // bubble is set and no listener took it, to the event parents in turn.
    void dispatch(Event& event, bool bubble);

    void setEventParent(EventTarget* parent) { mpEventParent = parent; }
    EventTarget* getEventParent() const { return mpEventParent; }
    const Kiv::Base::Array<ListenerEntry>& getListeners() const { return mListeners; }

private:
    static constexpr uint32_t kFirstListenerRoom = 4;

    // Removes the entries with an empty handler keeping the order of the
    // others; frees the storage when none is left.
    void compact();

    Kiv::Base::Array<ListenerEntry> mListeners;
    EventTarget* mpEventParent = nullptr;
    // Dispatches running on this target: a dispatch started from a handler
    // leaves compaction to the outermost one, whose walk holds indices.
    uint32_t mDispatchDepth = 0;
    // Some entry has lost its handler since the last compaction.
    bool mbHasRemoved = false;
};

} // namespace Kiv::Composite
