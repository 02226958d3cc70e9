#include "KivUIML/Elements/SectionElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareSection(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SectionElement::mKey), "mKey");
}

ElementPointerDescriptor<SectionElement> sSectionPointerType("Kiv::UI::SectionElement*");
ElementDescriptor<SectionElement, BaseElement, ElementFactoryKind::Registered, &declareSection> sSectionType("Kiv::UI::SectionElement");

} // namespace

const Kiv::RTTI::ITypeInfo* SectionElement::getTypeInfo() const { return &sSectionType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SectionElement>() { return &Kiv::UI::sSectionType; }
template <> const ITypeInfo* typeOf<Kiv::UI::SectionElement*>() { return &Kiv::UI::sSectionPointerType; }
} // namespace Kiv::RTTI
