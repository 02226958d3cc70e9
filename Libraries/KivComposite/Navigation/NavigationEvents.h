#pragma once
// The ids of the navigation events, each held in a global named after its
// string. They are computed once at start-up, before anything sends them.
//
//   EVENT_NAVIGATION_WILL_POP     to the top entry's view node, data = the
//                                 user object of the entry that leaves
//   EVENT_NAVIGATION_WAS_POPPED   to the navigation node once it has left
//   EVENT_NAVIGATION_WAS_PUSHED   to the navigation node, a push onto a
//                                 stack that was not empty
//   EVENT_DISMISS_NAVIGATION      sent by a screen to its own view node,
//                                 data = the entry to pop (its user object,
//                                 view node or container node)
//   EVENT_DISMISS_ALL_NAVIGATION  sent by a screen to its own view node
//   EVENT_VISIBILITY_CHANGED      to an entry's view node, data 1 when it
//                                 became the top, null when it no longer is
#include <cstdint>

namespace Kiv::Composite {

extern uint32_t EVENT_NAVIGATION_WILL_POP;
extern uint32_t EVENT_NAVIGATION_WAS_POPPED;
extern uint32_t EVENT_NAVIGATION_WAS_PUSHED;
extern uint32_t EVENT_DISMISS_NAVIGATION;
extern uint32_t EVENT_DISMISS_ALL_NAVIGATION;
extern uint32_t EVENT_VISIBILITY_CHANGED;

// The data of "EVENT_VISIBILITY_CHANGED" for the entry that became the top.
inline void* const kBecameTop = reinterpret_cast<void*>(uintptr_t(1));

} // namespace Kiv::Composite
