#pragma once
// How far the player's aim reaches with an ability: the distance its own
// design record gives (a dash's length) when it has such a record, else the
// engine ability's range.
namespace Kiv::Gameplay {
class CAbility;
}

namespace Kiv::Solvane {

// 0 for a null ability.
float getAbilityAimRange(const Kiv::Gameplay::CAbility* ability);

} // namespace Kiv::Solvane
