#pragma once
// The City challenge: its set-up and art set-up, one combat and one
// miniboss stage.
namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane::ArenaChallenges::City {

void buildSetup(Kiv::Gameplay::CLevelLogic* logic);
void buildArtSetup(Kiv::Gameplay::CLevelLogic* logic);
void buildCombat001(Kiv::Gameplay::CLevelLogic* logic);
void buildMiniboss001(Kiv::Gameplay::CLevelLogic* logic);

} // namespace Kiv::Solvane::ArenaChallenges::City
