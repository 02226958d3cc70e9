#pragma once
// The main screen as UIKit reports it, read from the device profile.
#include "Platform/UIKit/UIGeometry.h"

namespace Kiv::Platform {

struct UIScreen {
    // (0, 0, width, height) in points.
    static CGRect mainBounds();
    static double mainScale();
    // The native scale; the scale when the profile has none.
    static double mainNativeScale();
};

} // namespace Kiv::Platform
