#pragma once
// What a benchmark world holds, counted from the live instances: the level
// logics whose definition passes a test (and stopping them, for a baseline
// that runs without them), and the live actors by definition. Actors on
// their way out are left out.
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Kiv::Bench::LiveCensus {

// How many live level logics' definitions (their slot tags) pass the test.
template <class Test>
uint32_t countLogics(Test isWanted)
{
    uint32_t count = 0;
    Kiv::Gameplay::findLiveInstance<Kiv::Gameplay::CLevelLogic>([&](const Kiv::Gameplay::CLevelLogic& logic) {
        count += isWanted(Kiv::Gameplay::getSlotTag(&logic)) ? 1 : 0;
        return false;
    });
    return count;
}

// Stops every live level logic whose definition passes the test, then runs
// the actions the stops posted.
template <class Test>
void stopLogics(Test isWanted)
{
    std::vector<Kiv::Gameplay::CLevelLogic*> logics;
    Kiv::Gameplay::findLiveInstance<Kiv::Gameplay::CLevelLogic>([&](const Kiv::Gameplay::CLevelLogic& logic) {
        if (isWanted(Kiv::Gameplay::getSlotTag(&logic)))
            logics.push_back(const_cast<Kiv::Gameplay::CLevelLogic*>(&logic));
        return false;
    });
    for (Kiv::Gameplay::CLevelLogic* logic : logics)
        logic->stop();
    Kiv::Gameplay::ActionQueue::flush();
}

// The definitions of the live actors, sorted.
inline std::vector<uint32_t> actorDefinitions()
{
    std::vector<uint32_t> definitions;
    Kiv::Gameplay::findLiveInstance<Kiv::Gameplay::CActor>([&definitions](const Kiv::Gameplay::CActor& actor) {
        if (!actor.isPendingDestroy())
            definitions.push_back(actor.mDefinitionId);
        return false;
    });
    std::sort(definitions.begin(), definitions.end());
    return definitions;
}

// How many live actors have the definition.
inline uint32_t countActors(uint32_t definition)
{
    uint32_t count = 0;
    Kiv::Gameplay::findLiveInstance<Kiv::Gameplay::CActor>([&](const Kiv::Gameplay::CActor& actor) {
        count += actor.mDefinitionId == definition && !actor.isPendingDestroy() ? 1 : 0;
        return false;
    });
    return count;
}

} // namespace Kiv::Bench::LiveCensus
