#include "KivUIML/Elements/StringsValueElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* textArrayType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::Base::Array<Kiv::Base::String>");
}

namespace {


void declareStrings(Kiv::RTTI::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&StringsValueElement::mValue), "mValue", &textArrayType);
}

ElementPointerDescriptor<StringsValueElement> sStringsValuePointerType("Kiv::UI::StringsValueElement*");
ElementDescriptor<StringsValueElement, ValueElement, ElementFactoryKind::Registered, &declareStrings>
    sStringsValueType("Kiv::UI::StringsValueElement");

} // namespace

StringsValueElement::~StringsValueElement() { releaseTextArray(mValue); }

const Kiv::RTTI::ITypeInfo* StringsValueElement::getTypeInfo() const { return &sStringsValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StringsValueElement>() { return &Kiv::UI::sStringsValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StringsValueElement*>() { return &Kiv::UI::sStringsValuePointerType; }
} // namespace Kiv::RTTI
