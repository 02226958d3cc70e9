#include "KivBase/Events/EventBus.h"

#include "KivBase/Memory/Memory.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Base {

namespace {

// Grows to the larger of twice the count and count + 1, copying the entries.
void append(EventBus::Subscriptions& list, const EventBus::Entry& entry)
{
    if (list.mCount == list.mCapacity) {
        const uint32_t doubled = list.mCount * 2;
        const uint32_t capacity = doubled > list.mCount + 1 ? doubled : list.mCount + 1;
        auto* entries = static_cast<EventBus::Entry*>(memAllocArray(capacity * sizeof(EventBus::Entry)));
        if (list.mCount)
            std::memcpy(entries, list.mpEntries, list.mCount * sizeof(EventBus::Entry));
        memFreeArray(list.mpEntries);
        list.mpEntries = entries;
        list.mCapacity = capacity;
    }
    list.mpEntries[list.mCount++] = entry;
}

// Walks from the last entry to the first; each entry of the subscriber is
// replaced by the list's last entry.
void removeFrom(EventBus::Subscriptions& list, void* subscriber)
{
    for (uint32_t i = list.mCount; i-- > 0;) {
        if (list.mpEntries[i].mpSubscriber == subscriber) {
            list.mpEntries[i] = list.mpEntries[list.mCount - 1];
            --list.mCount;
        }
    }
}

} // namespace

EventBus gClientEventBus;
EventBus gGameEventBus;
EventBus gEngineEventBus;
EventBus* gpPlatformEventBus = nullptr;

EventBus::Subscriptions::~Subscriptions() { memFreeArray(mpEntries); }

EventBus::~EventBus() { clear(); }

int EventBus::subscribeAny(void* subscriber, uint32_t eventHash, AnyHandler handler, int /*reserved*/,
                           const char* /*subscriberName*/, const char* /*eventName*/)
{
    Subscriptions& list = mEvents[eventHash];
    std::vector<uint32_t>& events = mEventsOf[subscriber];
    // Only a list the subscriber is known in can hold its entry.
    if (std::find(events.begin(), events.end(), eventHash) != events.end()) {
        for (uint32_t i = 0; i < list.mCount; ++i) {
            if (list.mpEntries[i].mpSubscriber == subscriber) {
                list.mpEntries[i].mHandler = handler;
                return 0;
            }
        }
    } else {
        events.push_back(eventHash);
    }
    append(list, Entry{subscriber, handler});
    return 0;
}

void EventBus::unsubscribe(void* subscriber, uint32_t eventHash)
{
    auto found = mEvents.find(eventHash);
    if (found != mEvents.end())
        removeFrom(found->second, subscriber);
    auto known = mEventsOf.find(subscriber);
    if (known == mEventsOf.end())
        return;
    std::vector<uint32_t>& events = known->second;
    events.erase(std::remove(events.begin(), events.end(), eventHash), events.end());
    if (events.empty())
        mEventsOf.erase(known);
}

void EventBus::unsubscribeAll(void* subscriber)
{
    auto known = mEventsOf.find(subscriber);
    if (known == mEventsOf.end())
        return;
    for (uint32_t eventHash : known->second) {
        auto found = mEvents.find(eventHash);
        if (found != mEvents.end())
            removeFrom(found->second, subscriber);
    }
    mEventsOf.erase(known);
}

void EventBus::clear()
{
    mEvents.clear();
    mEventsOf.clear();
}

const EventBus::Subscriptions* EventBus::find(uint32_t eventHash) const
{
    auto found = mEvents.find(eventHash);
    return found == mEvents.end() ? nullptr : &found->second;
}

} // namespace Kiv::Base
