#pragma once
// The end of an arena run.
#include "Client/Models/RunDetailsRows.h"
#include "Client/Views/Screens/EndScreenMC.h"

#include <cstdint>

namespace Kiv::Solvane {

class ArenaModeEndRunMC : public EndScreenMC {
public:
    static constexpr uint32_t kColour = 0xff8a2a2au;

    ArenaModeEndRunMC() : EndScreenMC(kColour) {}

    // The run it shows: the player's artifact, partner powers with their
    // levels, and the flexes and hexes taken.
    void showRunOf(Kiv::Gameplay::CActor* player) { mRun = RunDetails::gather(player, player); }
    const RunDetails::Rows& run() const { return mRun; }

private:
    RunDetails::Rows mRun;
};

} // namespace Kiv::Solvane
