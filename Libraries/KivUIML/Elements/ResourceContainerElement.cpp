/*
 * Publishes the resource dictionary as a reflected pointer property and ends its life together
 * with the element that holds it.
 */
#include "KivUIML/Elements/ResourceContainerElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void ResourceContainerElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    descriptor->addProperty<ResourceElement*>(elementMemberOffset(&ResourceContainerElement::mResources),
                                              "mResources");
}

ResourceContainerElement::~ResourceContainerElement()
{
    // Deleting null does nothing, so an element that never read any resources needs no test.
    delete mResources;
    mResources = nullptr;
}

const Kiv::RTTI::ITypeInfo* ResourceContainerElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ResourceContainerElement>(); }

} // namespace Kiv::UI
