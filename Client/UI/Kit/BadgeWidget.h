#pragma once
// The badge widget of the UI kit: the images a badge can show. The widget
// itself is the views' notice badge, which the game gives the badge
// elements at start-up; an image id is the priority a badge follows a
// topic under.
#include <cstdint>

namespace Kiv::Solvane {

class BadgeWidget {
public:
    enum BadgeImage : int32_t {
        RED_DIAMOND = 0,
        WHITE_DIAMOND = 1,
        GREEN_CIRCLE = 2,
        WHITE_CIRCLE = 3,
        BLUE_CIRCLE = 4,
    };
};

} // namespace Kiv::Solvane
