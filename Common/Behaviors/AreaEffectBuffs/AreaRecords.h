#pragma once
// The two design records of an area: "AOE" (what the area is: its buff, its
// default damage, radius jitter, ticks, growth, second hits and colour
// blend) and "VFXSuite" (how it looks and sounds), by field offset. The
// spawners read the first three "AOE" fields, the element areas the rest.
#include <cstdint>

namespace Kiv::Solvane::AreaEffectBuffs {

namespace AoeLayout {
constexpr uint32_t kSize = 96;
constexpr uint32_t kElementBuff = 0;         // text
constexpr uint32_t kDefaultDamage = 8;       // float
constexpr uint32_t kDefaultFollowUp = 12;    // float: the third value, handed to the status buffs
constexpr uint32_t kRadiusJitter = 16;       // float
constexpr uint32_t kBearerBound = 24;        // bool
constexpr uint32_t kTickIntervalBase = 28;   // float
constexpr uint32_t kTickIntervalJitter = 32; // float
constexpr uint32_t kRadiusGrowth = 36;       // float
constexpr uint32_t kDamageGrowth = 40;       // float
constexpr uint32_t kSecondStatusBuff = 48;   // text
constexpr uint32_t kZoneImpact = 60;         // bool
constexpr uint32_t kSecondHit = 68;          // bool
constexpr uint32_t kSecondHitScale = 72;     // float
constexpr uint32_t kColourBlendStart = 76;   // float
constexpr uint32_t kColourBlendEnd = 80;     // float
constexpr uint32_t kTickPfx = 88;            // bool
constexpr uint32_t kExpandingPfx = 90;       // bool
} // namespace AoeLayout

namespace VfxSuiteLayout {
constexpr uint32_t kSize = 464;
constexpr uint32_t kTelegraphColour = 0; // three floats
constexpr uint32_t kColourA = 12;
constexpr uint32_t kColourB = 24;
constexpr uint32_t kTelegraphPfx = 72;
constexpr uint32_t kImpactPfx = 120;
constexpr uint32_t kImpactSoundEvent = 128;
constexpr uint32_t kImpactSoundSet = 136;
constexpr uint32_t kImpactSoundVolume = 144;
constexpr uint32_t kSecondHitPfx = 152;
constexpr uint32_t kAreaPfx = 184;
constexpr uint32_t kAreaPfx2 = 192;
constexpr uint32_t kEndBurstPfx = 200;
constexpr uint32_t kHasLoopPfx = 228; // bool
constexpr uint32_t kLoopPfx = 232;
constexpr uint32_t kTickPfx = 256;
} // namespace VfxSuiteLayout

} // namespace Kiv::Solvane::AreaEffectBuffs
