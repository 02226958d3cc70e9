#pragma once
// Enhancement pickups: the buffs a hero gains from them (two tiered
// enhancements of up to three stacks, the pickup and text lockouts, the
// pickup's spawn lock and five plain markers). The tiered enhancements take
// their three tier values from design records when their definitions build.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class BlockCondition;
class CBuff;
class CLevelLogic;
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
// The refusal texts' kinds.
constexpr int8_t kTextAtMaximum = 0;
constexpr int8_t kTextLockedOut = 1;

// True when the bearer carries the buff with exactly the stacks (a bearer
// without it counts 0); in a level-logic run the event's actor does. In the
// open scratch scope; null without one.
Kiv::Gameplay::BlockCondition* exactStacks(uint32_t buff, int32_t stacks);

// The three tier values of the design record under the key (its first three
// floats); zeros, with one Warning naming the key, when there is none.
void readTiers(uint32_t key, float (&tiers)[3]);
// The tier records of the tiered enhancements: the buff and its record's key.
struct TierRecord {
    const char* mpBuff;
    const char* mpRecord; // the record's name; null where only its key is known
    uint32_t mKey;
};
std::vector<TierRecord> tierRecords();

// The tiered enhancement's handler: while active (restarted on each
// reapplication), exactly n stacks of the buff (its name hash) put tier n on
// the attribute's slot; the tiers do not add up.
void buildTiered(Kiv::Gameplay::CBuff* buff, uint32_t self, const float (&tiers)[3], uint8_t attribute,
                 uint32_t slot);

// The pickup's level logic: on a touch (the toucher first, the pickup
// second) it ignores a pickup under its spawn lock, refuses a hero under the
// pickup lockout (text kind 1) or with three stacks of the enhancement (kind
// 0), a refusal's text held back while the text lockout lasts and renewing
// it; otherwise it takes the pickup, locks the hero out and adds a stack of
// the enhancement, showing the text kind with the new tier. Texts show only
// to the player controlling the hero.
void enhancementPickupLogic(Kiv::Gameplay::CLevelLogic* logic, const char* enhancement, int8_t textKind);

// Links the ten buff definitions, then the five pickup logics (once).
void linkDefinitions();

} // namespace Kiv::Solvane::EnhancementPickups
