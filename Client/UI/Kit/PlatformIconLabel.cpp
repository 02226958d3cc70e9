/*
 * Stores whatever family number it gets; only non-negative ones reach the image selection.
 */
#include "Client/UI/Kit/PlatformIconLabel.h"

namespace Kiv::Solvane {

void PlatformIconLabel::setFamily(int32_t family)
{
    mFamily = family;
    if (family >= 0)
        selectStyleImage(uint32_t(family));
}

} // namespace Kiv::Solvane
