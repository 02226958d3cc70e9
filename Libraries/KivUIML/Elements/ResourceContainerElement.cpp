#include "KivUIML/Elements/ResourceContainerElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareResources(Kiv::RTTI::TypeDescriptor* descriptor)
{
    descriptor->addProperty<ResourceElement*>(elementMemberOffset(&ResourceContainerElement::mResources),
                                              "mResources");
}

ElementPointerDescriptor<ResourceContainerElement> sResourceContainerPointerType(
    "Kiv::UI::ResourceContainerElement*");
// Like BaseElement, a root of the markup classes; its reflected base is the
// object base, through which pointers to it find their dynamic type.
ElementDescriptor<ResourceContainerElement, Kiv::RTTI::RTTIObject, ElementFactoryKind::Registered, &declareResources>
    sResourceContainerType("Kiv::UI::ResourceContainerElement");

} // namespace

ResourceContainerElement::~ResourceContainerElement()
{
    delete mResources;
    mResources = nullptr;
}

const Kiv::RTTI::ITypeInfo* ResourceContainerElement::getTypeInfo() const { return &sResourceContainerType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ResourceContainerElement>() { return &Kiv::UI::sResourceContainerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ResourceContainerElement*>()
{
    return &Kiv::UI::sResourceContainerPointerType;
}
} // namespace Kiv::RTTI
