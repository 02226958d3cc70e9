#pragma once
// A level logic that only listens: one "LB_Callback" per custom event, each
// appending its event to one list when the event is raised (a test clears
// the list before it starts the listener), or one event calling the test's
// own callback.
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Kiv::Solvane::Testing {

// The events heard, in order.
inline std::vector<uint32_t>& heardEvents()
{
    static std::vector<uint32_t> events;
    return events;
}

inline uint32_t noteHeardEvent(Kiv::Gameplay::LevelLogicRunContext&, int32_t event)
{
    heardEvents().push_back(static_cast<uint32_t>(event));
    return 1;
}

// The event's node on the logic with one "LB_Callback" calling `callback`
// with `argument` (a scratch scope on the logic's arena is open).
inline void appendEventCallback(Kiv::Gameplay::CLevelLogic* logic, uint32_t event,
                                uint32_t (*callback)(Kiv::Gameplay::LevelLogicRunContext&, int32_t), int32_t argument)
{
    namespace G = Kiv::Gameplay;
    auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
    G::CallbackParams params;
    params.setCallback(callback, argument);
    if (node)
        node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
}

// Builds a listener calling `callback` (argument 0) when the event is raised.
inline void buildEventCallback(Kiv::Gameplay::CLevelLogic* logic, uint32_t event,
                               uint32_t (*callback)(Kiv::Gameplay::LevelLogicRunContext&, int32_t))
{
    Kiv::Gameplay::ScratchArena scope;
    Kiv::Gameplay::ScratchArena::open(&scope, &logic->mArena);
    appendEventCallback(logic, event, callback, 0);
    Kiv::Gameplay::ScratchArena::close(&scope);
}

// Builds the listener of the events on the logic.
inline void buildEventListener(Kiv::Gameplay::CLevelLogic* logic, std::initializer_list<uint32_t> events)
{
    Kiv::Gameplay::ScratchArena scope;
    Kiv::Gameplay::ScratchArena::open(&scope, &logic->mArena);
    for (uint32_t event : events)
        appendEventCallback(logic, event, &noteHeardEvent, static_cast<int32_t>(event));
    Kiv::Gameplay::ScratchArena::close(&scope);
}

// Builds one "LB_Callback" per row of a table whose rows name an `mEvent`,
// calling `callback` with the row's index when that event is raised.
template <typename Row, size_t N>
void buildIndexedListener(Kiv::Gameplay::CLevelLogic* logic, const Row (&rows)[N],
                          uint32_t (*callback)(Kiv::Gameplay::LevelLogicRunContext&, int32_t))
{
    Kiv::Gameplay::ScratchArena scope;
    Kiv::Gameplay::ScratchArena::open(&scope, &logic->mArena);
    for (size_t i = 0; i < N; ++i)
        appendEventCallback(logic, rows[i].mEvent, callback, static_cast<int32_t>(i));
    Kiv::Gameplay::ScratchArena::close(&scope);
}

} // namespace Kiv::Solvane::Testing
