#pragma once
// The event table of one scripted context (every buff and level logic owns
// one): handlers kept per 32-bit event hash (the FNV-1a hash of a bare event
// word such as "onApply"), the hashes in ascending order, the handlers of
// each in subscription order. Nothing is ever unsubscribed; the table is
// freed with its owner. Frame thread only.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class Component;

// A handler record, copied by value: 16 bytes of the subscriber's own state
// (typically the object it belongs to and one word) and the function the
// table calls as invoke(record, owner component, pointer to the event hash,
// argument pointer).
struct LocalEventHandler {
    using Invoke = void (*)(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument);

    static LocalEventHandler make(void* target, uint64_t word, Invoke invoke);
    void* target() const;
    uint64_t word() const;

    alignas(8) uint8_t mState[16];
    Invoke mpfnInvoke;
};

// One bit of 32 per event hash. A word of these bits, or-ed as a table
// takes its events, tells cheaply that an event has no handler there: its
// bit is clear.
constexpr uint32_t eventHashBit(uint32_t eventHash) { return 1u << (eventHash >> 27); }

class LocalEventTable {
public:
    // Whether the owner has ended (a buff that ended, was cancelled or
    // removed).
    using EndedTest = bool (*)(Component* owner);
    // Told once per event, right after the table took the event's first
    // handler: the owner's index of the events it has handlers for.
    using FirstHandlerHook = void (*)(void* context, uint32_t eventHash);

    // Sets the hook (null for none) and the context it is called with.
    void setFirstHandlerHook(FirstHandlerHook hook, void* context)
    {
        mpfnFirstHandler = hook;
        mpHookContext = context;
    }
    // Whether the event has a handler.
    bool hasHandlers(uint32_t eventHash) const
    {
        const std::vector<LocalEventHandler>* list = find(eventHash);
        return list && !list->empty();
    }

    // Appends the handler to the event's list (made when the event is new,
    // then the hook is told). A handler subscribed twice runs twice.
    void subscribe(uint32_t eventHash, const LocalEventHandler& handler);
    // Calls the event's handlers in subscription order with the argument,
    // working on a copy of the list: handlers subscribed meanwhile run from
    // the next fire on.
    void fire(Component* owner, uint32_t eventHash, void* argument);
    // The guarded raise of a buff: calls the handlers on the live list (no
    // list copy) with a pointer to the hash and a pointer to the argument
    // word. With an ended test, nothing happens when the owner has already
    // ended, and the raise stops after any handler following which it has.
    // Handlers subscribed meanwhile (to this event or another) run from the
    // next raise on.
    void raise(Component* owner, uint32_t eventHash, uint64_t argument, EndedTest hasEnded);

    // The first position whose hash is not below the given one (the key
    // count when there is none).
    uint32_t lowerBound(uint32_t eventHash) const;
    // The event's handlers, or null.
    const std::vector<LocalEventHandler>* find(uint32_t eventHash) const;
    std::vector<LocalEventHandler>* find(uint32_t eventHash);

    uint32_t keyCount() const { return static_cast<uint32_t>(mKeys.size()); }
    uint32_t keyAt(uint32_t index) const { return mKeys[index]; }

private:
    std::vector<uint32_t> mKeys; // strictly ascending
    std::vector<std::vector<LocalEventHandler>> mLists; // parallel to mKeys
    FirstHandlerHook mpfnFirstHandler = nullptr;
    void* mpHookContext = nullptr;
};

} // namespace Kiv::Gameplay
