/*
 * Passes a value child straight on to the target's array member; a child that is no value element
 * changes nothing and answers false.
 */
#include "KivUIML/Elements/ContainerPropertyElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ContainerPropertyElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ContainerPropertyElement>(); }

bool ContainerPropertyElement::addChild(BaseElement* child)
{
    if (auto* value = dynamic_cast<ValueElement*>(child))
        return value->appendToArrayProperty(mpTarget, mpAccessor);
    return false;
}

} // namespace Kiv::UI
