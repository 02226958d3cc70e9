#include "KivUIML/Elements/PlayAnimation.h"

#include "KivUIML/Elements/ViewController.h"

namespace Kiv::UI {

bool playAnimation(Kiv::Composite::Node* view, Kiv::Composite::Node* node, const uint32_t* animationHash,
                   bool stopFirst)
{
    auto* controllerView = dynamic_cast<ControllerView*>(view);
    ViewController* controller = controllerView ? controllerView->controller() : nullptr;
    if (!controller || !node || !animationHash)
        return false;
    return controller->playAction(node, animationHash, stopFirst);
}

} // namespace Kiv::UI
