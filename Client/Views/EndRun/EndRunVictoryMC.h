#pragma once
// The end of a won run: every player's summary (hero, display name,
// platform family, run time, the twenty counts, the powers of the four
// slots and the paged powers, the artifact), one player at a time in the
// victory view, with its stats page. Frame thread only.
#include "Client/Views/EndRunVictory/EndRunModel.h"

#include <cstdint>

namespace Kiv::Solvane {

class EndRunVictoryMC : public EndRunModel {
public:
    static constexpr uint32_t kColour = 0xff2a8a4au;

    EndRunVictoryMC();

    EndRunVictoryVC* view() const { return baseView(); }

protected:
    void fillPlayer(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor) override;
    void fillStats(EndRunPlayerRecord& record) override;
    void showRecord(const EndRunPlayerRecord& record) override;
};

} // namespace Kiv::Solvane
