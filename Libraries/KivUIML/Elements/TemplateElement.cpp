/*
 * Gives a template the two hooks that place child content, each forwarding at once to a helper:
 * stackChildNode for a node, attachChildLayout for a layout. No state is kept here.
 */
#include "KivUIML/Elements/TemplateElement.h"

#include "KivUIML/Elements/LayoutItemValues.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* TemplateElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TemplateElement>(); }

Kiv::Composite::LayoutItem* TemplateElement::addChildItem(ViewController* view, Kiv::Composite::LayoutItem* item,
                                                          Kiv::Composite::LayoutNode* child, BaseElement* childElement)
{
    return stackChildNode(view, item, child, childElement);
}

bool TemplateElement::attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item,
                                   Kiv::Composite::Layout* layout, BaseElement* layoutElement)
{
    // Unlike the node path, this helper also receives the template element itself.
    return attachChildLayout(*this, view, item, layout, layoutElement);
}

} // namespace Kiv::UI
