#pragma once
// The run flow's actor filters that content hands to the selection blocks,
// and the name of the buff that grants currency when its bearer dies.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
}

namespace Kiv::Solvane {

constexpr uint32_t kBuffVonnel = Kiv::Base::hashFnv1a("Buff_Vonnel");
constexpr const char* kCurrencyGrantOnDeath = "Buff_Currency_GrantOnDeath";

// The heroes: the actors bearing "Buff_Vonnel" (required buff list), state
// flag 0 required, state flag 14 allowed, state flag 11 no longer excluded.
void heroFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The actors on another team than the context's actor (a buff's bearer, an
// ability's owner); every team when there is none.
void hostileFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

} // namespace Kiv::Solvane
