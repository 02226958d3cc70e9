#pragma once
// The City challenge: its set-up and art set-up, one combat and one
// miniboss stage.
#include <span>

namespace Kiv::Gameplay {
struct DefinitionListNode;
class CLevelLogic;
}

namespace Kiv::Solvane::ArenaChallenges::City {

void buildSetup(Kiv::Gameplay::CLevelLogic* logic);
void buildArtSetup(Kiv::Gameplay::CLevelLogic* logic);
void buildCombat001(Kiv::Gameplay::CLevelLogic* logic);
void buildMiniboss001(Kiv::Gameplay::CLevelLogic* logic);


// The unit's link table, in link order.
std::span<const Kiv::Gameplay::DefinitionListNode> links();

} // namespace Kiv::Solvane::ArenaChallenges::City
