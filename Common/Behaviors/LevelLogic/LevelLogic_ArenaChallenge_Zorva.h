#pragma once
// The Zorva challenge: its set-up and art set-up, and the stage set "001"
// (four combat and five miniboss stages).
#include <span>

namespace Kiv::Gameplay {
struct DefinitionListNode;
class CLevelLogic;
}

namespace Kiv::Solvane::ArenaChallenges::Zorva {

void buildSetup(Kiv::Gameplay::CLevelLogic* logic);
void buildArtSetup(Kiv::Gameplay::CLevelLogic* logic);
void buildCombat001(Kiv::Gameplay::CLevelLogic* logic);
void buildCombat002(Kiv::Gameplay::CLevelLogic* logic);
void buildCombat003(Kiv::Gameplay::CLevelLogic* logic);
void buildCombat004(Kiv::Gameplay::CLevelLogic* logic);
void buildMiniboss001(Kiv::Gameplay::CLevelLogic* logic);
void buildMiniboss002(Kiv::Gameplay::CLevelLogic* logic);
void buildMiniboss003(Kiv::Gameplay::CLevelLogic* logic);
void buildMiniboss004(Kiv::Gameplay::CLevelLogic* logic);
void buildMiniboss005(Kiv::Gameplay::CLevelLogic* logic);


// The unit's link table, in link order.
std::span<const Kiv::Gameplay::DefinitionListNode> links();

} // namespace Kiv::Solvane::ArenaChallenges::Zorva
