#pragma once
// The props heroes break: generic breakable props of three tiers, collision
// props, gas barrels, wooden crates and environment props that break on
// touch or hit, with the random scrap reward a destructible may carry.
#include <span>
#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CAbility;
class CBuff;
class EvalContext;
}

namespace Kiv::Solvane::Destructibles {

// The design record that holds a destructible's scrap range (two floats,
// the minimum at byte 68 and the maximum at byte 72).
constexpr uint32_t kScrapRecord = 0x9467744d;
// A non-zero value of this script integer forbids the death ability on a
// client; "Buff_EnvironmentDestructible_Destroyed" sets the other to 1.
constexpr uint32_t kDeathForbidden = 0xe034d2c2;
constexpr uint32_t kDestroyedMark = 0xe5cb5ec0;
constexpr uint32_t kDestroyedBuff = 0x38de24a0; // "Buff_EnvironmentDestructible_Destroyed"
constexpr uint32_t kEnvironmentBuff = 0xdda05bc4; // "Buff_EnvironmentDestructible"

// The 10 % draw: draw x 2^-31 <= 0.1 in single precision (the draw made a
// float first). scrapGrantChance draws from rand().
bool scrapGrantPasses(int32_t draw);
bool scrapGrantChance();
// The amount for the range floats and a draw: min + draw mod (max - min +
// 1) of the truncated floats; 0 when a float is not finite or outside the
// 32-bit range; min when max is below min.
int32_t scrapAmountFor(float minimum, float maximum, int32_t draw);
// The value callback: the record's range with a rand() draw; 0 and one
// Warning naming the key when the record is missing.
int32_t destructibleScrapAmount(Kiv::Gameplay::EvalContext& context);
// The death abilities' play check on network clients.
bool destructibleDeathPlayCheck(Kiv::Gameplay::CAbility* ability, uint32_t force);

void nonHeroBreakerFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void heroTouchFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void localHeroTouchFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Applies the destroyed buff to the bearer on behalf of the first selected
// actor, replicated so that the host applies it too.
void reportDestroyedByLocalHero(Kiv::Gameplay::EvalContext& context);

// The actor definitions the breakables spawn.
std::span<const char* const> spawnedActors();

} // namespace Kiv::Solvane::Destructibles
