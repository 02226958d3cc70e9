#pragma once
// The label of the platform-family icon: a font label whose integer
// property picks one of its style's three fonts.
#include "KivUI/Controls/Image.h"

#include <cstdint>

namespace Kiv::Solvane {

class PlatformIconLabel : public Kiv::UI::Image {
public:
    // Stores the family and selects the style's font of that number (0 to
    // 2; others are ignored).
    void setFamily(int32_t family);
    int32_t getFamily() const { return mFamily; }

private:
    int32_t mFamily = 0;
};

} // namespace Kiv::Solvane
