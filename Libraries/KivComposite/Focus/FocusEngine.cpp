#include "KivComposite/Focus/FocusEngine.h"

#include "KivComposite/Node/Node.h"

namespace Kiv::Composite {

void FocusEngine::attach(Node* node)
{
    mpNode = node;
    registerFocusEngine(this, node && node->isVisible());
}

void registerFocusEngine(FocusEngine*, bool) {}

} // namespace Kiv::Composite
