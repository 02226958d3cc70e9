#include "KivUIML/Elements/ViewController.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

C::LayoutNode* ControllerView::member(uint32_t nameHash)
{
    if (C::LayoutNode* found = existingMember(nameHash))
        return found;
    auto* element = new C::LayoutNode();
    element->setFlag(C::kNodeOwnedByParent, true);
    addChild(element, true);
    mMembers[nameHash] = element;
    return element;
}

C::LayoutNode* ControllerView::existingMember(uint32_t nameHash) const
{
    const auto found = mMembers.find(nameHash);
    return found == mMembers.end() ? nullptr : found->second;
}

ViewController::~ViewController()
{
    if (!mpView)
        return;
    if (mpView->mpParent && mpView->hasFlag(C::kNodeOwnedByParent))
        return;
    C::deleteNode(mpView);
    mpView = nullptr;
}

void ViewController::setLayout(const char* path)
{
    mLayoutPath = path ? path : "";
    if (!mpView)
        mpView = new ControllerView();
}

} // namespace Kiv::UI
