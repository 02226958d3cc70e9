/*
 * Pairs a fixed table of buffs with a link for the one definition made here, Buff_ProfileMark,
 * whose name must stay the same in both places.
 */
#include "Testing/Scenarios/NarrativeBuffs.h"

#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Testing {

namespace {

// Adds nothing to the buff, which serves as a mark by its name alone.
void buildPlain(Kiv::Gameplay::CBuff*) {}

// "Buff_HasDialog" and the three eliteness level buffs are the game's own
// definitions.
Kiv::Gameplay::BuffDefinitionLink gProfile("Buff_ProfileMark", &buildPlain);

} // namespace

const std::vector<TestBuff>& narrativeBuffs()
{
    // Built on the first call; later calls return the same list.
    static const std::vector<TestBuff> buffs = {{"Buff_HasDialog", 0, 99, false, true, false},
                                                {"Buff_ActorScaling_NonElite", 0, 1, false, true, false},
                                                {"Buff_ActorScaling_Elite1", 0, 1, false, true, false},
                                                {"Buff_ActorScaling_Elite2", 0, 1, false, true, false},
                                                {"Buff_ProfileMark", 0, 1, false, true, false}};
    return buffs;
}

} // namespace Kiv::Testing
