#pragma once
// The badge widget of the UI kit: the images a badge can show.
#include <cstdint>

namespace Kiv::Solvane {

class BadgeWidget {
public:
    // 0 is the red diamond.
    enum BadgeImage : int32_t {
        RED_DIAMOND = 0,
    };
};

} // namespace Kiv::Solvane
