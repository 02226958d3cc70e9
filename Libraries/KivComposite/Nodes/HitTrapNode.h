#pragma once
// An invisible, hittable rectangle that swallows the touch and mouse-button
// input aimed at its area while trapping is on, so the nodes behind it and
// its ancestors never hear it.
#include "KivComposite/Nodes/RectNode.h"

namespace Kiv::Composite {

class HitTrapNode : public RectNode {
public:
    HitTrapNode();

    // On adds a do-nothing listener for each of the three touch and nine
    // mouse-button events (twice on adds them twice); off removes them.
    void setTrapping(bool on);
};

} // namespace Kiv::Composite
