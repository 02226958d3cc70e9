#pragma once
// Enhancement pickups: the buffs a hero gains from them (two tiered
// enhancements of up to three stacks, the pickup and text lockouts, the
// pickup's spawn lock and five plain markers). The tiered enhancements take
// their three tier values from design records when their definitions build.
#include <cstdint>

namespace Kiv::Gameplay {
class BlockCondition;
class CBuff;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::EnhancementPickups {

// The attributes the tiered enhancements modify, and the slots.
constexpr uint8_t kDamageBonusAttribute = 12;
constexpr uint32_t kDamageBonusSlot = 0;
constexpr uint8_t kMoveSpeedAttribute = 2;
constexpr uint32_t kMoveSpeedSlot = 1;
// The move-speed tuning record's key.
constexpr uint32_t kMoveSpeedTiersKey = 0x0acdde22;
constexpr float kTextLockoutSeconds = 0.3f;
constexpr float kSpawnLockSeconds = 1.0f;

// True when the bearer carries the buff with exactly the stacks (a bearer
// without it counts 0). In the open scratch scope; null without one.
Kiv::Gameplay::BlockCondition* exactStacks(uint32_t buff, int32_t stacks);

// The three tier values of the design record under the key (its first three
// floats); zeros, with one Warning naming the key, when there is none.
void readTiers(uint32_t key, float (&tiers)[3]);

// The tiered enhancement's handler: while active (restarted on each
// reapplication), exactly n stacks of the buff (its name hash) put tier n on
// the attribute's slot; the tiers do not add up.
void buildTiered(Kiv::Gameplay::CBuff* buff, uint32_t self, const float (&tiers)[3], uint8_t attribute,
                 uint32_t slot);

// Links the ten buff definitions (once).
void linkDefinitions();

} // namespace Kiv::Solvane::EnhancementPickups
