#pragma once
// The guarded raise of a local event table with the owner's ended test
// given as any callable: LocalEventTable::raise passes its function
// pointer, a buff the read of its state byte, found once per raise.
#include "KivGameplay/Common/Components/LocalEventTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

// The raise over the event's list as the caller found it (null for none).
template <class EndedTest>
void raiseLocalEventFrom(LocalEventTable& table, const std::vector<LocalEventHandler>* live, Component* owner,
                         uint32_t eventHash, uint64_t argument, EndedTest hasEnded)
{
    if (hasEnded(owner))
        return;
    const std::size_t count = live ? live->size() : 0;
    uint32_t keys = table.keyCount();
    for (std::size_t i = 0; i < count; ++i) {
        // A handler may subscribe meanwhile. A new event moves the lists, so
        // the list is looked up again after the key count changed; a handler
        // added to this list may move its records, so the record is read
        // through the list and taken out before the call.
        if (table.keyCount() != keys) {
            keys = table.keyCount();
            live = table.find(eventHash);
        }
        LocalEventHandler handler = (*live)[i];
        uint32_t hash = eventHash;
        uint64_t word = argument;
        if (handler.mpfnInvoke)
            handler.mpfnInvoke(&handler, owner, &hash, &word);
        if (hasEnded(owner))
            return;
    }
}

template <class EndedTest>
void raiseLocalEvent(LocalEventTable& table, Component* owner, uint32_t eventHash, uint64_t argument,
                     EndedTest hasEnded)
{
    raiseLocalEventFrom(table, table.find(eventHash), owner, eventHash, argument, hasEnded);
}

} // namespace Kiv::Gameplay
