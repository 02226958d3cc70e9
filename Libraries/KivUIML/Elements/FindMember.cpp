/*
 * Looks a named element up through the view's ControllerView; a node of another class gives null.
 */
#include "KivUIML/Elements/FindMember.h"

#include "KivUIML/Elements/ViewController.h"

namespace Kiv::UI {

Kiv::Composite::LayoutNode* findMemberByHash(Kiv::Composite::Node* view, uint32_t nameHash)
{
    auto* controllerView = dynamic_cast<ControllerView*>(view);
    return controllerView ? controllerView->member(nameHash) : nullptr;
}

} // namespace Kiv::UI
