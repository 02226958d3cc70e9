#pragma once
// Decouples senders from listeners: a listener subscribes a handler for an
// event named by the FNV-1a hash of its full name (see KivBase/Hash/Fnv1a.h);
// a sender looks the hash up and calls every handler directly with the
// subscriber first and then the event's own arguments.
//
// The bus takes no lock: use one bus from one thread at a time (the frame
// thread, or the main thread before and after it runs). It keeps raw
// subscriber pointers, so listeners unsubscribe before they are destroyed.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace Kiv::Base {

class EventBus {
public:
    // Handlers are stored untyped; the sender calls them as
    // void (*)(void* subscriber, Args...) with its own argument list. Sender
    // and listeners of an event agree on that list; the bus does not check it.
    using AnyHandler = void (*)();

    EventBus() = default;
    virtual ~EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    // Subscribing an already subscribed object replaces its handler in place.
    // `reserved` is always 0; the two names only describe the call for
    // diagnostics and are not kept. Returns 0.
    template <typename... Args>
    int subscribe(void* subscriber, uint32_t eventHash, void (*handler)(void*, Args...), int reserved = 0,
                  const char* subscriberName = nullptr, const char* eventName = nullptr)
    {
        return subscribeAny(subscriber, eventHash, reinterpret_cast<AnyHandler>(handler), reserved,
                            subscriberName, eventName);
    }
    int subscribeAny(void* subscriber, uint32_t eventHash, AnyHandler handler, int reserved,
                     const char* subscriberName, const char* eventName);

    // Removes the subscriber's entry for one event; the list's last entry
    // moves into the hole.
    void unsubscribe(void* subscriber, uint32_t eventHash);
    // Removes the subscriber from every event.
    void unsubscribeAll(void* subscriber);
    // Frees every event and list; the bus stays usable.
    void clear();

    // Calls every handler of the event in list order. A handler may subscribe
    // or unsubscribe during the call: entries appended meanwhile run in this
    // same dispatch; an entry moved into a slot already visited does not.
    template <typename... Args>
    void publish(uint32_t eventHash, Args... args) const
    {
        const Subscriptions* list = find(eventHash);
        if (!list)
            return;
        for (uint32_t i = 0; i < list->mCount; ++i) {
            const Entry entry = list->mpEntries[i];
            reinterpret_cast<void (*)(void*, Args...)>(entry.mHandler)(entry.mpSubscriber, args...);
        }
    }

    struct Entry {
        void* mpSubscriber;
        AnyHandler mHandler;
    };

    // Subscription list of one event, in subscription order (until a removal).
    struct Subscriptions {
        uint32_t mCount = 0;
        uint32_t mCapacity = 0;
        Entry* mpEntries = nullptr;

        Subscriptions() = default;
        ~Subscriptions();
        Subscriptions(const Subscriptions&) = delete;
        Subscriptions& operator=(const Subscriptions&) = delete;
    };

    // The list of an event, or null when the event never had a subscriber.
    const Subscriptions* find(uint32_t eventHash) const;

private:
    std::map<uint32_t, Subscriptions> mEvents;
    // The events each subscriber has an entry in (at least those): removals
    // visit only these lists.
    std::unordered_map<void*, std::vector<uint32_t>> mEventsOf;
};

// The process-wide buses, built by static initialisers: events named
// "clientevent_...", events named "gameEvent_...", and the engine's general
// bus that shutdown clears. They are ready once the program's entry runs;
// static initialisers must not subscribe to them.
extern EventBus gClientEventBus;
extern EventBus gGameEventBus;
extern EventBus gEngineEventBus;
// The platform layer's bus: null until the platform layer creates it at
// start-up.
extern EventBus* gpPlatformEventBus;

} // namespace Kiv::Base
