#pragma once
// The Zorva challenge: its set-up and art set-up, and the stage set "001"
// (four combat, five miniboss and three boss stages).
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
struct ApplyBuffParams;
struct DefinitionListNode;
class CLevelLogic;
class LevelSpawnActorParams;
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
// The three boss stages: the Zorva boss in the variant of each.
void buildBoss001(Kiv::Gameplay::CLevelLogic* logic);
void buildBoss002(Kiv::Gameplay::CLevelLogic* logic);
void buildBoss003(Kiv::Gameplay::CLevelLogic* logic);

// The boss group: the spawn (which selects the boss), its tracking into the
// set, the three buffs on it and the boss health bar following it.
void appendBossGroup(Kiv::Gameplay::BuildingBlockList& list, const Kiv::Gameplay::LevelSpawnActorParams& spawn,
                     uint32_t trackedSet, const Kiv::Gameplay::ApplyBuffParams (&buffs)[3]);


// The unit's link table, in link order.
std::span<const Kiv::Gameplay::DefinitionListNode> links();

} // namespace Kiv::Solvane::ArenaChallenges::Zorva
