/*
 * Keeps a sorted array of event hashes beside a parallel array of handler lists and calls the
 * handlers of one event. Lookups and subscriptions go through lowerBound, so they depend on the
 * hashes staying in ascending order, which subscribe keeps up. The two ways to call handlers
 * differ in what they walk: fire works on a copy of the list, while raise goes to the shared
 * template that reads the live one.
 */
#include "KivGameplay/Common/Components/LocalEventTable.h"

#include "KivGameplay/Common/Components/LocalEventRaise.h"

#include <cstring>

namespace Kiv::Gameplay {

// Sixteen state bytes and an eight-byte function pointer; make() relies on a pointer filling
// exactly the first eight.
static_assert(sizeof(LocalEventHandler) == 24);

LocalEventHandler LocalEventHandler::make(void* target, uint64_t word, Invoke invoke)
{
    LocalEventHandler handler{};
    std::memcpy(handler.mState, &target, sizeof(target));
    std::memcpy(handler.mState + 8, &word, sizeof(word));
    handler.mpfnInvoke = invoke;
    return handler;
}

void* LocalEventHandler::target() const
{
    void* target;
    std::memcpy(&target, mState, sizeof(target));
    return target;
}

uint64_t LocalEventHandler::word() const
{
    uint64_t word;
    std::memcpy(&word, mState + 8, sizeof(word));
    return word;
}

// Hashes are spread evenly over 32 bits, so the search starts where the hash
// would lie in an even spread and walks from there.
uint32_t LocalEventTable::lowerBound(uint32_t eventHash) const
{
    const uint32_t count = keyCount();
    if (count == 0)
        return 0;
    // The product shifted down by 32 is always below count, so mKeys[i] is valid. With 4 keys,
    // hash 0x80000000 gives 0x200000000 and the search starts at index 2.
    const uint64_t product = uint64_t(eventHash) * count;
    uint32_t i = uint32_t(product >> 32);
    if (product > 0xffffffffull) {
        while (eventHash < mKeys[i]) {
            // Index 0 needs no test here: the forward walk below steps past it if its hash is
            // smaller.
            if (i <= 1) {
                i = 0;
                break;
            }
            --i;
        }
    }
    while (i < count && mKeys[i] < eventHash)
        ++i;
    return i;
}

const std::vector<LocalEventHandler>* LocalEventTable::find(uint32_t eventHash) const
{
    const uint32_t position = lowerBound(eventHash);
    return position < keyCount() && mKeys[position] == eventHash ? &mLists[position] : nullptr;
}

std::vector<LocalEventHandler>* LocalEventTable::find(uint32_t eventHash)
{
    const uint32_t position = lowerBound(eventHash);
    return position < keyCount() && mKeys[position] == eventHash ? &mLists[position] : nullptr;
}

void LocalEventTable::subscribe(uint32_t eventHash, const LocalEventHandler& handler)
{
    const uint32_t position = lowerBound(eventHash);
    const bool first = position == keyCount() || mKeys[position] != eventHash;
    if (first) {
        // Both inserts use the same position to keep the arrays parallel. They shift the later
        // lists, so a pointer from find() must not be kept across a new event.
        mKeys.insert(mKeys.begin() + position, eventHash);
        mLists.insert(mLists.begin() + position, std::vector<LocalEventHandler>());
    }
    mLists[position].push_back(handler);
    if (first && mpfnFirstHandler)
        mpfnFirstHandler(mpHookContext, eventHash);
}

void LocalEventTable::fire(Component* owner, uint32_t eventHash, void* argument)
{
    const std::vector<LocalEventHandler>* list = find(eventHash);
    if (!list || list->empty())
        return;
    std::vector<LocalEventHandler> copy(*list);
    for (LocalEventHandler& handler : copy) {
        // Each handler gets a fresh hash, but all share the argument pointer, so what one writes
        // there the next one sees. Changes to the record itself are lost with the copy.
        uint32_t hash = eventHash;
        if (handler.mpfnInvoke)
            handler.mpfnInvoke(&handler, owner, &hash, argument);
    }
}

void LocalEventTable::raise(Component* owner, uint32_t eventHash, uint64_t argument, EndedTest hasEnded)
{
    // A null test counts as an owner that never ends.
    raiseLocalEvent(*this, owner, eventHash, argument,
                    [hasEnded](Component* component) { return hasEnded && hasEnded(component); });
}

} // namespace Kiv::Gameplay
