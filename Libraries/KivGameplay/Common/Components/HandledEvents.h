#pragma once
// The event hashes that any buff's event table has ever taken a handler
// for. A buff runs handlers only for events its table holds, so an event
// never seen here has no handler on any buff, and raising it on buffs can
// be left out whole. Entries are never removed (a buff that ends keeps its
// events listed): the set only answers "maybe handled" too often, never
// "not handled" wrongly. Lock-free; safe from any thread.
#include <cstdint>

namespace Kiv::Gameplay::HandledEvents {

// Notes that a buff's table took its first handler for the event.
void note(uint32_t eventHash);
// False only when no buff's table has ever had a handler for the event.
bool mayBeHandled(uint32_t eventHash);

} // namespace Kiv::Gameplay::HandledEvents
