/*
 * Keeps listeners in an array and passes an event up the chain of event parents until one takes
 * it. Removal only blanks a handler and raises mbHasRemoved, so the indices held by a running walk
 * stay valid. The blank entries go later, in compact, once mDispatchDepth on that target is back
 * at 0.
 */
#include "KivComposite/Events/EventTarget.h"

#include "KivComposite/Events/Event.h"

namespace Kiv::Composite {

void EventTarget::removeListeners(uint32_t eventId)
{
    for (uint32_t i = mListeners.count(); i-- > 0;) {
        if (mListeners[i].mEventId == eventId) {
            mListeners[i].mHandler = EventHandler();
            mbHasRemoved = true;
        }
    }
}

void EventTarget::removeListeners(uint32_t eventId, const void* object)
{
    // Plain-function entries answer null from object(), so a null object would match them in the
    // comparison below.
    if (!object)
        return;
    for (uint32_t i = mListeners.count(); i-- > 0;) {
        ListenerEntry& entry = mListeners[i];
        if (entry.mEventId == eventId && entry.mHandler && entry.mHandler.object() == object) {
            entry.mHandler = EventHandler();
            mbHasRemoved = true;
        }
    }
}

void EventTarget::clearListeners()
{
    for (uint32_t i = mListeners.count(); i-- > 0;)
        mListeners[i].mHandler = EventHandler();
    mbHasRemoved = mListeners.count() > 0;
}

void EventTarget::compactRemoved()
{
    if (mDispatchDepth == 0 && mbHasRemoved)
        compact();
}

void EventTarget::compact()
{
    mbHasRemoved = false;
    uint32_t kept = 0;
    const uint32_t count = mListeners.count();
    for (uint32_t i = 0; i < count; ++i) {
        if (!mListeners[i].mHandler)
            continue;
        if (kept != i)
            mListeners[kept] = mListeners[i];
        ++kept;
    }
    if (kept == 0) {
        mListeners.release();
        return;
    }
    // What lies past kept is left over from the moves; dropping it from the end keeps the others
    // in order.
    while (mListeners.count() > kept)
        mListeners.removeAt(mListeners.count() - 1);
}

void EventTarget::dispatch(Event& event, bool bubble)
{
    EventTarget* current = this;
    while (current) {
        ++current->mDispatchDepth;
        // Counted once, so a listener that a handler adds here waits for the next dispatch.
        const uint32_t count = current->mListeners.count();
        const uint32_t id = event.mId;
        for (uint32_t i = count; i-- > 0;) {
            // Re-read at every step: a handler may have grown the array.
            const ListenerEntry& entry = current->mListeners.data()[i];
            if (entry.mEventId != id)
                continue;
            // Set before the call, so a handler can undo it with clearHandled and let the event
            // bubble on, unless a later match sets it again.
            event.mHandled = 1;
            // The handler reads the entry only before its call, so the call
            // may move the array.
            if (entry.mHandler)
                entry.mHandler(event, entry.mUserValue);
        }
        if (--current->mDispatchDepth == 0 && current->mbHasRemoved)
            current->compact();
        if (!bubble || event.isHandled())
            return;
        current = current->mpEventParent;
    }
}

} // namespace Kiv::Composite
