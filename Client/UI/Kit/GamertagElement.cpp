#include "Client/UI/Kit/GamertagElement.h"

#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"

namespace Kiv::Solvane {

Kiv::Gameplay::GamertagLabel* GamertagElement::create(Kiv::Composite::Node* parent) const
{
    if (!parent)
        return nullptr;
    auto* label = new Kiv::Gameplay::GamertagLabel;
    label->setPlayerHandle(mPlayerHandle);
    label->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
    parent->addChild(label, true);
    return label;
}

} // namespace Kiv::Solvane
