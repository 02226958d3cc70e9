#pragma once
// The end of an arena run: the victory screen's player summary in the
// arena's view, with the arena's modifiers in place of the run's, no
// artifact, four of the counts (this run's coins, dark and light coins and
// lucky dice) and the player's arena level. Frame thread only.
#include "Client/Views/EndRunVictory/EndRunModel.h"

#include <cstdint>

namespace Kiv::Solvane {

class ArenaModeEndRunVC;

class ArenaModeEndRunMC : public EndRunModel {
public:
    static constexpr uint32_t kColour = 0xff8a2a2au;
    ArenaModeEndRunMC();

    ArenaModeEndRunVC* view() const;

protected:
    void fillPlayer(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor) override;
    void fillStats(EndRunPlayerRecord& record) override;
    void showRecord(const EndRunPlayerRecord& record) override;
};

} // namespace Kiv::Solvane
