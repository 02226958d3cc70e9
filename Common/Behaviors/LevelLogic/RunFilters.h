#pragma once
// The run flow's hostile filter that content hands to the selection blocks
// (the hero selections are the presets of the room registry), and the name
// of the buff that grants currency when its bearer dies.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
}

namespace Kiv::Solvane {

constexpr const char* kCurrencyGrantOnDeath = "Buff_Currency_GrantOnDeath";

// The actors on another team than the context's actor (a buff's bearer, an
// ability's owner); every team when there is none.
void hostileFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

} // namespace Kiv::Solvane
