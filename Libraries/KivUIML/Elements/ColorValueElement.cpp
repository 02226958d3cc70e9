#include "KivUIML/Elements/ColorValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ColorValueElement> sColorValuePointerType("Kiv::UI::ColorValueElement*");
void declareColor(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::Color>(elementMemberOffset(&ColorValueElement::mValue), "mValue");
}

ElementDescriptor<ColorValueElement, ValueElement, ElementFactoryKind::Registered, &declareColor>
    sColorValueType("Kiv::UI::ColorValueElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ColorValueElement::getTypeInfo() const { return &sColorValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ColorValueElement>() { return &Kiv::UI::sColorValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ColorValueElement*>() { return &Kiv::UI::sColorValuePointerType; }
} // namespace Kiv::RTTI
