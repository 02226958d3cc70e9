#include "KivUIML/Elements/WStringValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<WStringValueElement> sWStringValuePointerType("Kiv::UI::WStringValueElement*");
void declareWString(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::WString>(elementMemberOffset(&WStringValueElement::mValue), "mValue");
}

ElementDescriptor<WStringValueElement, ValueElement, ElementFactoryKind::Registered, &declareWString>
    sWStringValueType("Kiv::UI::WStringValueElement");

} // namespace

const Kiv::RTTI::ITypeInfo* WStringValueElement::getTypeInfo() const { return &sWStringValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WStringValueElement>() { return &Kiv::UI::sWStringValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::WStringValueElement*>() { return &Kiv::UI::sWStringValuePointerType; }
} // namespace Kiv::RTTI
