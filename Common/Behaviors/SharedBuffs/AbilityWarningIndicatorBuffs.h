#pragma once
// Warnings drawn on the floor before an ability strikes: a circle, a line or
// a cone whose size, width or angle, colour and fade follow the seven buff
// arguments. The indicator grows over the buff's life and pulses. Builders
// read the instance's arguments, so two instances of one definition may get
// different operations; a bearer on team 1 gets none (the allies cone
// excepted, which also destroys its bearer when it ends).
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
}

namespace Kiv::Solvane::AbilityWarningIndicatorBuffs {

// Styles that draw only the fixed outline.
bool isStaticStyle(int32_t style);
// Packed red | green << 8 | blue << 16 of the style.
uint32_t styleColour(int32_t style);
// x1.3 for the enlarged styles while the run's projection modifier is on.
float sizeBonus(int32_t style, bool projectionActive);

// The value formulas over the buff's duration D, elapsed time E, world
// time and arguments.
float growth(float duration, float elapsed);
float delayedGrowth(float duration, float elapsed, float delay);
float pulse(float worldTime);
float flashFade(float duration, float elapsed, float delay);
float lineFade(float duration, float elapsed);
float percent(float duration, float elapsed);
// A value strictly between 0 and 1 scales; anything else is full.
float intensity(float argument);
// 235 x fade^2 x intensity x pulse x (g^2 + 0.35 x (g - g^2)).
float growingAlpha(float fade, float intensity, float pulse, float g);

// Builders.
void buildCircle(Kiv::Gameplay::CBuff* buff);
void buildLine(Kiv::Gameplay::CBuff* buff);
void buildCone(Kiv::Gameplay::CBuff* buff);
void buildConeAllies(Kiv::Gameplay::CBuff* buff);
void buildCone60(Kiv::Gameplay::CBuff* buff);
void buildCone90(Kiv::Gameplay::CBuff* buff);
void buildCone120(Kiv::Gameplay::CBuff* buff);
void buildCone150(Kiv::Gameplay::CBuff* buff);
void buildCone180(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::AbilityWarningIndicatorBuffs
