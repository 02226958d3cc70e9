#pragma once
// A player's game information component: it follows the pausing and
// resuming of the simulation. The player records it keeps belong to the
// game's rules.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane {

class CPlayerInfo : public Kiv::Gameplay::NetComponent {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kOnPauseSimulation = Kiv::Base::hashFnv1a("gameEvent_onPauseSimulation");
    static constexpr uint32_t kOnResumeSimulation = Kiv::Base::hashFnv1a("gameEvent_onResumeSimulation");

    CPlayerInfo();
    ~CPlayerInfo() override;

    uint8_t mbSimulationPaused = 0;
};

} // namespace Kiv::Solvane
