#pragma once
// The end of a won run.
#include "Client/Models/RunDetailsRows.h"
#include "Client/Views/Screens/EndScreenMC.h"

#include <cstdint>

namespace Kiv::Solvane {

class EndRunVictoryMC : public EndScreenMC {
public:
    static constexpr uint32_t kColour = 0xff2a8a4au;

    EndRunVictoryMC() : EndScreenMC(kColour) {}

    // The run it shows: the player's artifact, partner powers with their
    // levels.
    void showRunOf(Kiv::Gameplay::CActor* player) { mRun = RunDetails::gather(player, player); }
    const RunDetails::Rows& run() const { return mRun; }

private:
    RunDetails::Rows mRun;
};

} // namespace Kiv::Solvane
