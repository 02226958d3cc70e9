#include "KivUIML/Elements/StringValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<StringValueElement> sStringValuePointerType("Kiv::UI::StringValueElement*");
void declareString(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StringValueElement::mValue), "mValue");
}

ElementDescriptor<StringValueElement, ValueElement, ElementFactoryKind::Registered, &declareString>
    sStringValueType("Kiv::UI::StringValueElement");

} // namespace

const Kiv::RTTI::ITypeInfo* StringValueElement::getTypeInfo() const { return &sStringValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StringValueElement>() { return &Kiv::UI::sStringValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StringValueElement*>() { return &Kiv::UI::sStringValuePointerType; }
} // namespace Kiv::RTTI
