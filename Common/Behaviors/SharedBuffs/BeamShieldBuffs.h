#pragma once
// Buffs that enemy abilities put on their casters to show and carry an
// energy attack: the standard beam with its origin glow, warning form and
// damage sweep; the frontal shield that halves hits from the front and
// flashes when struck; the mine and artillery glows. Builders read the
// instance's arguments: style (argInt1), damage per second (argFloat1),
// range (argFloat2), start angle (argInt2) and end angle or turn rate
// (argFloat3).
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
}

namespace Kiv::Solvane::BeamShieldBuffs {

struct BeamStyle {
    const char* mpOriginJoint;
    float mOriginSize;
    bool mbLive;
    const char* mpLengthPath;
    float mThickness;
    int32_t mLayer;
    float mDestinationSize;
    float mDamageOffset;
};
const BeamStyle& beamStyle(int32_t style);

// Degrees: from start to end over the duration for the sweeping styles
// (a duration not above 0 counts as no progress), else start + rate x E.
float sweepAngle(int32_t style, float start, float endOrRate, float elapsed, float duration);
// The ground facing (x, z) turned by the degrees, normalised; the default
// direction when either length is too short.
Kiv::Math::Vector3 beamDirection(const Kiv::Math::Vector3& facing, float degrees);
// The ray's hit distance within the range, else the range; 0 for a range
// below the smallest step. `hitDistance` < 0 means no hit.
float beamLength(float range, float hitDistance);
float beamAlpha(int32_t style, float elapsed, float worldTime);

// The hit travels against the facing within 60 degrees of straight on.
bool hitFromFront(const Kiv::Math::Vector3& facing, const Kiv::Math::Vector3& hitDirection);
// Whether the shield shows its hit colour now; `damagedTime` -0.6 when
// never struck.
bool shieldFlashing(float now, float damagedTime);

// Builders.
void buildOriginWarning(Kiv::Gameplay::CBuff* buff);
void buildOriginLive(Kiv::Gameplay::CBuff* buff);
void buildBeam(Kiv::Gameplay::CBuff* buff);
void buildShieldForward(Kiv::Gameplay::CBuff* buff);
void buildMineGlow(Kiv::Gameplay::CBuff* buff);
void buildArtilleryGlow(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::BeamShieldBuffs
