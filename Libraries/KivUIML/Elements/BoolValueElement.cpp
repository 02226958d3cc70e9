#include "KivUIML/Elements/BoolValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<BoolValueElement> sBoolValuePointerType("Kiv::UI::BoolValueElement*");
void declareBool(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<bool>(elementMemberOffset(&BoolValueElement::mValue), "mValue");
}

ElementDescriptor<BoolValueElement, ValueElement, ElementFactoryKind::Registered, &declareBool>
    sBoolValueType("Kiv::UI::BoolValueElement");

} // namespace

const Kiv::RTTI::ITypeInfo* BoolValueElement::getTypeInfo() const { return &sBoolValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::BoolValueElement>() { return &Kiv::UI::sBoolValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::BoolValueElement*>() { return &Kiv::UI::sBoolValuePointerType; }
} // namespace Kiv::RTTI
