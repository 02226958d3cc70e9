#pragma once
// Links the six heroes' definitions with those they share (the hero core and
// the shared abilities) and folds the ability and buff lists, as a world
// start does, for tests that build shipped heroes.
#include "Common/Behaviors/HeroBehaviors/Abilities_Jexamunde.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Kettlejaw.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Praxton.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_UlveyDorsk.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Yuskavarin.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Zevrakin.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/HeroSharedAbilities.h"
#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Testing {

inline void linkHeroContent()
{
    using namespace Kiv::Solvane;
    HeroCore::linkDefinitions();
    HeroSharedAbilities::linkDefinitions();
    Zevrakin::linkDefinitions();
    Jexamunde::linkDefinitions();
    Yuskavarin::linkDefinitions();
    Praxton::linkDefinitions();
    UlveyDorsk::linkDefinitions();
    Kettlejaw::linkDefinitions();
    Kiv::Gameplay::foldAbilityDefinitions();
    Kiv::Gameplay::foldBuffDefinitions();
}

} // namespace Kiv::Testing
