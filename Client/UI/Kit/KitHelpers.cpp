/*
 * Passes its arguments unchanged to the cubic-out entry of the engine's easing table.
 */
#include "Client/UI/Kit/KitHelpers.h"

#include "KivBase/Math/Easing.h"

namespace Kiv::Solvane {

float easeOutCubic(float t, float b, float c, float d)
{
    return Kiv::Math::Easing::kTable[Kiv::Math::Easing::kCubicOut](t, b, c, d);
}

} // namespace Kiv::Solvane
