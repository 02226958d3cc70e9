#pragma once
// The Sewer challenge: its set-up and art set-up, two combat stages (one a
// stream) and one miniboss stage.
#include <span>

namespace Kiv::Gameplay {
struct DefinitionListNode;
class CLevelLogic;
}

namespace Kiv::Solvane::ArenaChallenges::Sewer {

void buildSetup(Kiv::Gameplay::CLevelLogic* logic);
void buildArtSetup(Kiv::Gameplay::CLevelLogic* logic);
void buildCombat001(Kiv::Gameplay::CLevelLogic* logic);
void buildCombat002(Kiv::Gameplay::CLevelLogic* logic);
void buildMiniboss001(Kiv::Gameplay::CLevelLogic* logic);
// The Ruzz boss through the boss set: its death closes the bar, then wins.
void buildBossRuzz001(Kiv::Gameplay::CLevelLogic* logic);


// The unit's link table, in link order.
std::span<const Kiv::Gameplay::DefinitionListNode> links();

} // namespace Kiv::Solvane::ArenaChallenges::Sewer
