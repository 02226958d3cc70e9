#pragma once
// The markup element of the gamertag label: it creates the label, hands it
// the player handle of its member "mPlayerHandle" (as text) and adds it to
// its parent.
#include "KivBase/Text/WString.h"

namespace Kiv::Composite {
class Node;
}

namespace Kiv::Gameplay {
class GamertagLabel;
}

namespace Kiv::Solvane {

class GamertagElement {
public:
    // The label, owned by the parent (null without a parent).
    Kiv::Gameplay::GamertagLabel* create(Kiv::Composite::Node* parent) const;

    Kiv::Base::WString mPlayerHandle;
};

} // namespace Kiv::Solvane
