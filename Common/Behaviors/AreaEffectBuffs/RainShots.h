#pragma once
// The rain of fire: an area buff that fires one fireball from its bearer at
// its bearer when applied, and the two fireball shots (fire and shadow
// fire). A fireball starts 10 to 12 units above its target, lands on it
// when the area's telegraph ends (value B, the strike delay) and stays
// there until its lifetime, value B + 0.5 s, runs out. Its visuals carry
// the area's radius (value A).
#include "KivGameplay/Common/Shots/ShotDefinitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CBuff;
class CShot;
}

namespace Kiv::Solvane::AreaEffectBuffs {

struct AreaEffectParams;

constexpr uint32_t kRainOfFireShot = 0x12146fcf;       // "RainOfFire_Shot"
constexpr uint32_t kRainOfShadowFireShot = 0x46dfa8af; // "RainOfShadowFire_Shot"

// Packed 0xAABBGGRR colours of the fireballs.
constexpr uint32_t kFireColour = 0xFF267FFF;
constexpr uint32_t kShadowFireColour = 0xFFFF3366;

// Appends the operation that, on application, selects the bearer and fires
// the shot at it with value A = radius and value B = strike delay.
void appendRainOfFire(Kiv::Gameplay::CBuff* buff, const AreaEffectParams& params, uint32_t shot);

// The two shot builders (presentation: a ShotVisuals record, or null). Each
// draws twice from the C generator, u then v.
void buildRainOfFireShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildRainOfShadowFireShot(Kiv::Gameplay::CShot* shot, void* presentation);

// What every falling fireball shares. prepareFireball reads values A (the
// impact size) and B (the flight time) back, gives the shot lifetime B +
// 0.5 and fills the visuals (the fireball effect tinted `colour`, second
// colour `second`, projectile size `size`, impact size A), and answers A
// and B. placeAboveTarget then moves the shot `height` above its target
// point, one unit along +z.
struct FireballValues {
    float mValueA;
    float mValueB;
};
FireballValues prepareFireball(Kiv::Gameplay::CShot* shot, void* presentation, uint32_t colour, uint32_t second,
                               float size);
void placeAboveTarget(Kiv::Gameplay::CShot* shot, float height);

// The unit's shot records, fire first (linked with the unit's buffs).
std::span<const Kiv::Gameplay::ShotDefinitionRecord> shotLinks();

} // namespace Kiv::Solvane::AreaEffectBuffs
