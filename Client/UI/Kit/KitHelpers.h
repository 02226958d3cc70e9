#pragma once
// Small pieces the client shares: the cubic ease-out that screens and the
// HUD hand to their tweens, and the colours of the HUD radar's markers.
#include "KivBase/Math/Color.h"

namespace Kiv::Solvane {

// c * (u^3 + 1) + b with u = t / d - 1: b at t = 0, b + c at t = d. The
// engine's cubic ease-out, as a tween's easing function.
float easeOutCubic(float t, float b, float c, float d);

// The radar markers' colours (red in the lowest byte), in their order. Some
// values repeat; each entry stays its own.
inline constexpr Kiv::Base::Color kRadarColours[14] = {
    {0xffff26b0u}, {0xffff820bu}, {0xff428effu}, {0xff0000e3u}, {0xffc8c8c8u}, {0xffc8c8c8u}, {0xff0080ffu},
    {0xffff0a00u}, {0xffff00ffu}, {0xff0000e3u}, {0xffff6400u}, {0xff00ffffu}, {0xff00ff00u}, {0xff0080ffu},
};

} // namespace Kiv::Solvane
