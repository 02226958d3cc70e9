#pragma once
// Builders of the boss trees, registered by name in the game's tree table.
// The configuration name is ignored.
#include <cstdint>

namespace Kiv::Gameplay {
class BehaviorTreeBuilder;
}

namespace Kiv::Solvane {

// The final boss's tree variables (ints).
constexpr uint32_t kMorthaneFractureUsedKey = 0xfc016be2;
constexpr uint32_t kMorthaneGraspUsedKey = 0xc3a90af9;
constexpr uint32_t kMorthaneChargeUsedKey = 0x798a91c0;
constexpr uint32_t kMorthanePursuitUsedKey = 0x2fa50fff;
constexpr uint32_t kMorthaneShadowMovesUsedKey = 0x1ba60396;
constexpr uint32_t kMorthanePhase2TransitionSentKey = 0xc8a1b04a;

void buildBossMorthaneTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

} // namespace Kiv::Solvane
