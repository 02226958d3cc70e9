#pragma once
// The end of a won run: every player's summary (hero, display name,
// platform family, run time, the twenty counts, the powers of the four
// slots and the paged powers, the run modifiers of its reward buffs and of
// the level's portals, the equipped artifact), one player at a time in the
// victory view, with its stats page. Frame thread only.
#include "Client/Views/EndRunVictory/EndRunModel.h"

#include <cstdint>

namespace Kiv::Solvane {

class EndRunVictoryMC : public EndRunModel {
public:
    static constexpr uint32_t kColour = 0xff2a8a4au;
    // The design list naming the rewards that count as run modifiers.
    static constexpr uint32_t kModifierRewardList = 0x89bdbf4au;
    // The buffs whose names a listed reward is matched against.
    static constexpr uint64_t kModifierBuffTag = 0x10000;

    EndRunVictoryMC();

    EndRunVictoryVC* view() const { return baseView(); }

protected:
    void fillPlayer(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor) override;
    void fillStats(EndRunPlayerRecord& record) override;
    void showRecord(const EndRunPlayerRecord& record) override;

private:
    // The listed modifier rewards whose buff the actor carries, in list
    // order.
    static void collectRewardModifiers(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor);
    // The artifact the actor carries: of several, the last of the artifact
    // list; none leaves the record's artifact empty.
    static void collectArtifact(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor);
};

} // namespace Kiv::Solvane
